#!/usr/bin/env bash
# Leaves the car of each sample mission standing without a key from the mission's start
# (vxdriver --stand-still) for 30 and for 60 s, under the enemy seeds 1..10, headless with frames
# of 0.05 s, and prints a Markdown table of the life kept ("destroyed at N s" for a car that did
# not live that long), with each column's least and most. It exits with 1 when a run failed to
# run.
#
#   tools/stand-still-table.sh [build folder, default build/release] [runs at once, default 3]
#
# A relative build folder lies in the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$(realpath -m -- "${1:-build/release}")
jobs=${2:-3}
seeds=$(seq 1 10)
levels="level1 level2 level3"
cmake --build "$build" -j 4 --target vexmoor vxdriver sample_data >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: level, seed, seconds, in a game folder of its own; the life kept goes to a file of
# its own.
run() {
  local level=$1 seed=$2 seconds=$3
  local name="$work/$level.$seed.$seconds" status=0
  cp -r "$build/game" "$name.game"
  (cd "$name.game" &&
    VX_LEVEL=$level VX_SEED=$seed VX_FRAME_TIME=0.05 SDL_VIDEODRIVER=offscreen VX_MEDIA_SILENT=1 \
      ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 timeout 900 \
      "$build/tools/vxdriver/vxdriver" --stand-still "$seconds" >"$name.out" 2>"$name.err") || status=$?
  rm -rf "$name.game"
  # "stood 30.0 s: moved 0.3 units, ... life 64" or "lost in 29.5 s, life 0, ...".
  sed -nE -e 's/^stood .* life (-?[0-9]+)$/\1/p' -e 's/^lost in ([0-9.]+) s.*/destroyed at \1 s/p' \
    "$name.out" | tail -1 >"$name"
  # A run that printed its line and then crashed measured nothing either.
  if [ "$status" -ne 0 ] || [ ! -s "$name" ]; then
    local error
    error=$(tail -1 "$name.err")
    echo "failed to run (exit $status)${error:+: $error}" >"$name"
  fi
}
export -f run
export work build

for level in $levels; do
  for seed in $seeds; do
    for seconds in 30 60; do echo "$level $seed $seconds"; done
  done
done | xargs -P "$jobs" -L 1 bash -c 'run "$@"' _

header="| seed |" rule="|---|"
for level in $levels; do
  header="$header $level 30 s | $level 60 s |"
  rule="$rule---|---|"
done
printf '%s\n%s\n' "$header" "$rule"
for seed in $seeds; do
  row="| $seed |"
  for level in $levels; do
    for seconds in 30 60; do row="$row $(cat "$work/$level.$seed.$seconds") |"; done
  done
  echo "$row"
done
range="| least - most |"
for level in $levels; do
  for seconds in 30 60; do
    # A destroyed car kept no life.
    range="$range $(for seed in $seeds; do sed -E 's/^destroyed.*/0/' "$work/$level.$seed.$seconds"; done |
      sort -n | sed -n '1p;$p' | paste -sd- | sed 's/-/ - /') |"
  done
done
echo "$range"
if grep -q '^failed to run' "$work"/level*[0-9]; then
  echo "stand-still-table: a run failed to run: the table does not measure the game" >&2
  exit 1
fi
