#!/usr/bin/env bash
# The soak: seeded random play over the sample level, replayed by the game built with AddressSanitizer
# and UndefinedBehaviorSanitizer (float-cast-overflow included). It passes when the game ends
# normally with no sanitizer report, no engine object alive at exit ("Live engine objects: 0") and
# the car within the level's bounds on its ground (the play state of VX_STATE, printed at the end),
# and when the game holds its memory. Its resident size, sampled every 2 s, must stop growing: the
# highest of the last quarter of a run of 2 minutes or more at most 10 % over the highest of the
# second (the first is the warm-up); and it must stay near its size at frame 300: its peak at most
# 10 % over it and the 256 MiB of freed memory the sanitizer holds back (its quarantine). The peak
# is printed at the end.
#
#   tools/soak.sh [-m minutes of game time] [-s input seed] [-g game seed] [-f frame seconds]
#
# Defaults: 30 minutes, input seed from the clock, game seed 1, frames of 0.05 s. The game runs
# as fast as it can (the frame lengths come from the recording), headless. On a failure the
# recording and the log stay in build/soak/ and the command that replays the run is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=30
input_seed=$(date +%s)
game_seed=1
frame=0.05
while getopts "m:s:g:f:" option; do
  case $option in
    m) minutes=$OPTARG ;;
    s) input_seed=$OPTARG ;;
    g) game_seed=$OPTARG ;;
    f) frame=$OPTARG ;;
    *) exit 2 ;;
  esac
done

tools/install-deps.sh
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_TESTS=ON -DVX_BENCH=ON >/dev/null
cmake --build build/asan -j "$(nproc)" --target vexmoor vxinput sample_data

root=$PWD
soak=$root/build/soak
rm -rf "$soak"
mkdir -p "$soak"
cp -r build/asan/game "$soak/game"
recording=soak-$input_seed.rec
build/asan/tools/vxinput/vxinput random "$input_seed" "$((minutes * 60))" "$frame" "$soak/game/$recording"

replay=(env VX_LEVEL=level1 VX_REPLAY="$recording" VX_STATE=state.txt VX_SEED="$game_seed" VX_LOG=stderr VX_NO_EXIT_ACTIONS=1
        VX_SCREENSHOT=frame300.png:300 SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null VX_MEDIA_SILENT=1 LIBGL_ALWAYS_SOFTWARE=1
        "VX_MUSIC_SINK=fakesink sync=false" ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$root/build/asan/src/vexmoor" --windowed)
echo "soak: $minutes minutes of random play (input seed $input_seed, game seed $game_seed)"
status=0
(cd "$soak/game" && exec "${replay[@]}") 2>"$soak/log.txt" &
game=$!
# The samples, one a line: the resident size and the peak so far in KiB. mark: the size at frame 300.
resident=$soak/resident.txt
mark=
: >"$resident"
while sample=$(awk '/^VmRSS:/ { rss = $2 } /^VmHWM:/ { hwm = $2 } END { if (rss) print rss, hwm }' \
                 "/proc/$game/status" 2>/dev/null) && [ -n "$sample" ]; do
  echo "$sample" >>"$resident"
  [ -n "$mark" ] || [ ! -e "$soak/game/frame300.png" ] || mark=${sample%% *}
  sleep 2
done
wait "$game" || status=$?

failed=
[ "$status" -eq 0 ] || failed="the game ended with exit code $status"
# In MiB: the peak, the highest of the second and of the last quarter, and the number of samples.
read -r peak second last samples < <(awk '{ rss[NR] = $1; peak = $2 }
  END {
    for (i = 1; i <= NR; ++i) {
      if (i > NR / 4 && i <= NR / 2 && rss[i] > second) second = rss[i]
      if (i > NR * 3 / 4 && rss[i] > last) last = rss[i]
    }
    printf "%d %d %d %d\n", peak / 1024, second / 1024, last / 1024, NR
  }' "$resident")
echo "soak: peak resident size $peak MiB (${mark:+$((mark / 1024)) MiB at frame 300, }$second MiB at most in the second quarter, $last MiB in the last)"
[ "$samples" -lt 60 ] || [ "$last" -le $((second + second / 10)) ] ||
  failed="the resident size kept growing ($second MiB in the second quarter of the run, $last MiB in the last)"
if [ -n "$mark" ] && [ "$peak" -gt $((mark / 1024 * 11 / 10 + 256)) ]; then
  failed="the resident size grew from $((mark / 1024)) MiB at frame 300 to $peak MiB"
fi
grep -q "runtime error\|ERROR: AddressSanitizer" "$soak/log.txt" && failed="a sanitizer reported a fault"
grep -qw "Live engine objects: 0" "$soak/log.txt" || failed="engine objects were alive at exit"
# level1 is 120 x 120 units around the origin.
car=$(grep "^car " "$soak/game/state.txt" 2>/dev/null || true)
echo "soak: the game ended with ${car:-no car}"
echo "$car" | awk '$1 == "car" && $2 > -60 && $2 < 60 && $3 > -60 && $3 < 60 && $4 > 0 { found = 1 } END { exit !found }' ||
  failed="the car did not end on the level's ground"
if [ -n "$failed" ]; then
  echo "soak FAILED: $failed; the log is $soak/log.txt. To replay the run:"
  echo "  (cd $soak/game && ${replay[*]})"
  exit 1
fi
echo "soak passed"
