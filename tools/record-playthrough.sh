#!/usr/bin/env bash
# Records the playthrough test's input again (tests/app/recordings/playthrough.rec): the driver
# (tools/vxdriver) plays the sample game from its title through the three missions to the score
# table, headless, with the seed and frame time the recording keeps, on a copy of the built game
# folder. Run it when the sample's content or the car's physics change, then run the playthrough
# test. It fails, leaving the recording as it was, when the driver does not win all three missions.
#
#   tools/record-playthrough.sh [build folder, default build/asan]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/asan}
seed=3
frame=0.05
cmake --build "$build" -j "$(nproc)" --target vexmoor vxdriver sample_data

root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/game" "$work/game"
cd "$work/game"
# The GL libraries leak on their own under the sanitizers, as the tests' programs know.
VX_SEED=$seed VX_FRAME_TIME=$frame VX_MEDIA_SILENT=1 SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 \
  "$root/$build/tools/vxdriver/vxdriver" playthrough.rec
mkdir -p "$root/tests/app/recordings"
cp playthrough.rec "$root/tests/app/recordings/playthrough.rec"
echo "recorded tests/app/recordings/playthrough.rec"
