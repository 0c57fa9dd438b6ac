#!/usr/bin/env bash
# Plays each sample mission with the player-view driver (vxdriver --player-view) for the enemy
# seeds 1..10, headless with frames of 0.05 s, and prints a Markdown table: per mission and seed
# won or lost, game seconds taken and life left; per mission the wins and the share of the level's
# time left on average; then how far the car was moved by standing 30 s without a key at the start
# of each mission (seed 1).
#
#   tools/player-view-table.sh [build folder, default build/release] [runs at once, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
jobs=${2:-3}
seeds=$(seq 1 10)
cmake --build "$build" -j 4 --target vexmoor vxdriver sample_data >/dev/null

root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: mission level, seed, mode, in a game folder of its own (a game writes its settings,
# scores and log there). Its last line goes to a file of its own; a run that fails or prints
# nothing leaves "failed to run" with its exit status and keeps its errors beside it.
run() {
  local level=$1 seed=$2 mode=$3
  local name="$work/$level.$seed$mode" status=0
  cp -r "$root/$build/game" "$name.game"
  (cd "$name.game" &&
    VX_LEVEL=$level VX_SEED=$seed VX_FRAME_TIME=0.05 SDL_VIDEODRIVER=offscreen VX_MEDIA_SILENT=1 \
      ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 timeout 900 \
      "$root/$build/tools/vxdriver/vxdriver" "$mode" >"$name.out" 2>"$name.err") || status=$?
  rm -rf "$name.game"
  tail -1 "$name.out" >"$name"
  if [ "$status" -ne 0 ] || [ ! -s "$name" ]; then
    local error
    error=$(tail -1 "$name.err")
    echo "failed to run (exit $status)${error:+: $error}" >"$name"
  fi
}
export -f run
export work root build

{
  for level in level1 level2 level3; do
    for seed in $seeds; do echo "$level $seed --player-view"; done
    echo "$level 1 --stand-still"
  done
} | xargs -P "$jobs" -L 1 bash -c 'run "$@"' _

# Lines read "won in 83.4 s, life 76, level time left 136.6 of 220.0 s"; a lost mission leaves no
# time to the average.
cell() {
  sed -E 's/^(won|lost) in ([0-9.]+) s, life (-?[0-9]+), level time left (-?[0-9.]+) of ([0-9.]+) s$/\1 \2 \3 \4 \5/' \
    "$work/$1.$2--player-view"
}
echo "| seed | level1 | level2 | level3 |"
echo "|---|---|---|---|"
for seed in $seeds; do
  row="| $seed |"
  for level in level1 level2 level3; do
    read -r result seconds life _ < <(cell "$level" "$seed")
    case $result in
      won | lost) row="$row $result, ${seconds} s, life ${life} |" ;;
      *) row="$row $(cat "$work/$level.$seed--player-view") |" ;;
    esac
  done
  echo "$row"
done
wins="| won |"
left="| level time left (avg) |"
stood="| moved standing 30 s (seed 1) |"
for level in level1 level2 level3; do
  summary=$(for seed in $seeds; do cell "$level" "$seed"; done |
    awk '$1 == "won" { won++; share += $4 / $5 } END { printf "%d of %d|%.0f%%", won, NR, 100 * share / NR }')
  wins="$wins ${summary%|*} |"
  left="$left ${summary#*|} |"
  stood="$stood $(sed -E 's/^stood 30.0 s: moved ([0-9.]+) units.*/\1 units/' "$work/$level.1--stand-still") |"
done
printf '%s\n' "$wins" "$left" "$stood"
