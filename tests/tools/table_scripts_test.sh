#!/usr/bin/env bash
# The table scripts count a run that printed its line and then crashed as a run that failed, and
# exit with 1: they play a stand-in for the driver that prints a good line and dies of a signal,
# in a build folder of their own (a CMake project with empty targets, so their build step passes).
#
#   table_scripts_test.sh <source tree> <scratch folder>
set -uo pipefail
source_tree=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/project" "$scratch/build/game" "$scratch/build/tools/vxdriver"
cat >"$scratch/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(TableScriptsStandIn NONE)
add_custom_target(vexmoor)
add_custom_target(vxdriver)
add_custom_target(sample_data)
CMAKE
cmake -S "$scratch/project" -B "$scratch/build" >/dev/null || exit 2
cat >"$scratch/build/tools/vxdriver/vxdriver" <<'DRIVER'
#!/usr/bin/env bash
if [ "$1" = --stand-still ]; then
  echo "stood 30.0 s: moved 0.0 units, from (0.0, -30.0) to (0.0, -30.0), life 62"
else
  echo "won in 83.4 s, life 76, level time left 136.6 of 220.0 s, longest near a check point 4.2 s, longest without getting 5 units nearer 6.1 s"
fi
kill -SEGV $$
DRIVER
chmod +x "$scratch/build/tools/vxdriver/vxdriver"

failed=0
check() {
  local name=$1 status=$2 output=$3
  if [ "$status" -ne 1 ]; then
    echo "$name exited with $status, not 1, after runs that crashed" >&2
    failed=1
  fi
  if ! grep -q 'failed to run (exit 139)' <<<"$output"; then
    echo "$name did not show the crashed runs as failed:" >&2
    echo "$output" >&2
    failed=1
  fi
}

output=$("$source_tree/tools/stand-still-table.sh" "$scratch/build" 4 2>&1)
check stand-still-table.sh $? "$output"
output=$("$source_tree/tools/player-view-table.sh" -b "$scratch/build" -j 4 -s 1-2 -f 20 -R "" -l level1 2>&1)
check player-view-table.sh $? "$output"
exit $failed
