#!/usr/bin/env bash
# Plays the sample missions with the player-view driver (vxdriver --player-view), headless and
# silent, and prints Markdown tables: for the driver's usual reaction (0.25 s) the seeds at each
# frame rate, and for each slow reaction its seeds at 20 frames a second; per mission and block
# of ten seeds the wins, the share of the level's time the wins left (on average and the least),
# the life they left on average, the longest time the car spent within 12 units of a shown check
# point before reaching it ("near") and the longest it went without getting 5 units nearer to the
# shown check point ("stalled"); then each run that was not won. It exits with 1 when a run
# failed to run (the tables then count it as not won).
#
#   tools/player-view-table.sh [-b build folder] [-j runs at once] [-s seeds] [-f frame rates]
#                              [-R slow reactions] [-r slow-reaction seeds] [-l levels]
#
# Seeds are numbers and ranges ("1-40", "3 7 12-14"); -R "" or -r "" leaves the slow reactions
# out. A relative build folder lies in the checkout. By default: build/release, 3 runs at once,
# seeds 1-40 at 20 and 60 frames a second, the slow reactions 0.4 and 0.5 s for seeds 1-10,
# level1 to level3. For a quick check: -s 1-10 -f 60 -r "" -l level1.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/release
jobs=3
seeds=1-40
rates="20 60"
slowReactions="0.4 0.5"
slowSeeds=1-10
levels="level1 level2 level3"
while getopts "b:j:s:f:R:r:l:" option; do
  case $option in
    b) build=$OPTARG ;;
    j) jobs=$OPTARG ;;
    s) seeds=$OPTARG ;;
    f) rates=$OPTARG ;;
    R) slowReactions=$OPTARG ;;
    r) slowSeeds=$OPTARG ;;
    l) levels=$OPTARG ;;
    *) sed -n '11,12p' "$0" >&2 && exit 2 ;;
  esac
done
build=$(realpath -m -- "$build")

# "1-3 7" -> "1 2 3 7"
expand() {
  local part
  for part in $1; do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done | tr '\n' ' '
}
seeds=$(expand "$seeds")
slowSeeds=$(expand "$slowSeeds")
kSlowRate=20

cmake --build "$build" -j 4 --target vexmoor vxdriver sample_data >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: level, seed, frames a second, reaction, in a game folder of its own (a game writes its
# settings, scores and log there). Its last line goes to a file of its own; a run that fails or
# prints nothing leaves "failed to run" with its exit status and its last error line.
run() {
  local level=$1 seed=$2 rate=$3 reaction=$4
  local name="$work/$level.$seed.$rate.$reaction" status=0
  cp -r "$build/game" "$name.game"
  (cd "$name.game" &&
    VX_LEVEL=$level VX_SEED=$seed SDL_VIDEODRIVER=offscreen VX_MEDIA_SILENT=1 ALSOFT_DRIVERS=null \
      ASAN_OPTIONS=detect_leaks=0 timeout 1800 "$build/tools/vxdriver/vxdriver" --player-view \
      --reaction "$reaction" --frame-time "$(awk -v r="$rate" 'BEGIN { printf "%.9f", 1 / r }')" \
      >"$name.out" 2>"$name.err") || status=$?
  rm -rf "$name.game"
  tail -1 "$name.out" >"$name"
  if [ "$status" -ne 0 ] || [ ! -s "$name" ]; then
    local error
    error=$(tail -1 "$name.err")
    echo "failed to run (exit $status)${error:+: $error}" >"$name"
  fi
}
export -f run
export work build

started=$SECONDS
{
  for level in $levels; do
    for rate in $rates; do
      for seed in $seeds; do echo "$level $seed $rate 0.25"; done
    done
    for reaction in $slowReactions; do
      for seed in $slowSeeds; do echo "$level $seed $kSlowRate $reaction"; done
    done
  done
} | xargs -P "$jobs" -L 1 bash -c 'run "$@"' _

# A run's line, "won in 83.4 s, life 76, level time left 136.6 of 220.0 s, longest near a check
# point 4.2 s, longest without getting 5 units nearer 6.1 s", as "won 83.4 76 136.6 220.0 4.2 6.1";
# a run that failed as "failed".
fields() {
  sed -E 's/^(won|lost) in ([0-9.]+) s, life (-?[0-9]+), level time left (-?[0-9.]+) of ([0-9.]+) s, longest near a check point ([0-9.]+) s, longest without getting 5 units nearer ([0-9.]+) s$/\1 \2 \3 \4 \5 \6 \7/; t; s/.*/failed/' \
    "$work/$1.$2.$3.$4"
}

# One cell: the runs of a level for the seeds at a rate and reaction.
cell() {
  local level=$1 rate=$2 reaction=$3 seed
  shift 3
  for seed in "$@"; do fields "$level" "$seed" "$rate" "$reaction"; done |
    awk '$1 == "won" { won++; life += $3; share = $4 / $5; sum += share; if (least == "" || share < least) least = share }
         $6 > near { near = $6 }
         $7 > stalled { stalled = $7 }
         END { printf "%d of %d won", won, NR
               if (won) printf ", %.0f %% left (least %.0f %%), life %.0f", 100 * sum / won, 100 * least, life / won
               printf ", near %.1f s, stalled %.1f s", near, stalled }'
}

# The table for a rate and reaction: a row for each block of ten seeds.
table() {
  local rate=$1 reaction=$2 list=$3 block seed row level
  [ -n "$list" ] || return 0
  echo
  echo "$reaction s reaction, $rate frames a second:"
  echo
  echo "| seeds | ${levels// / | } |"
  echo "|---$(for _ in $levels; do printf '|---'; done)|"
  for block in $(for seed in $list; do echo $(((seed - 1) / 10)); done | sort -nu); do
    local blockSeeds=()
    for seed in $list; do [ $(((seed - 1) / 10)) -eq "$block" ] && blockSeeds+=("$seed"); done
    row="| ${blockSeeds[0]}"
    if [ ${#blockSeeds[@]} -gt 1 ]; then row="$row–${blockSeeds[-1]}"; fi
    row="$row |"
    for level in $levels; do row="$row $(cell "$level" "$rate" "$reaction" "${blockSeeds[@]}") |"; done
    echo "$row"
  done
}

for rate in $rates; do table "$rate" 0.25 "$seeds"; done
for reaction in $slowReactions; do table "$kSlowRate" "$reaction" "$slowSeeds"; done

lost=$(for file in "$work"/level*; do
  case $file in *.out | *.err) continue ;; esac
  grep -q '^won' "$file" && continue
  IFS=. read -r level seed rate reaction <<<"${file##*/}"
  echo "- $level seed $seed, $rate frames a second, $reaction s reaction: $(cat "$file")"
done | sort -V)
if [ -n "$lost" ]; then printf '\nNot won:\n\n%s\n' "$lost"; else printf '\nEvery run won.\n'; fi
echo
echo "($(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s with $jobs runs at once; load $(cut -d' ' -f1-3 /proc/loadavg))"
if grep -q '^failed to run' "$work"/level*[0-9]; then
  echo "player-view-table: a run failed to run: the table does not measure the game" >&2
  exit 1
fi
