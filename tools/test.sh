#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer configuration and runs every test headless, the
# fuzz targets' seeds among them (fuzzing itself is tools/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_TESTS=ON -DVX_BENCH=ON >/dev/null
cmake --build build/asan -j "$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A comma-decimal locale for the tests that check numbers never depend on the locale.
mkdir -p build/asan/locale
[ -d build/asan/locale/de_DE.UTF-8 ] || localedef -i de_DE -f UTF-8 build/asan/locale/de_DE.UTF-8 || true
export LOCPATH="$PWD/build/asan/locale"
cd build/asan
# -noreset: an X server resets when its last client leaves, and a window opened at that moment is
# refused or cut off (the test dies of SIGPIPE). Tests open and close windows all the time.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j "$jobs" "$@"
