#!/usr/bin/env bash
# Start-up benchmark: time from launch to the first frame of arvex's lobby, beside the smallest SDL 1.2 OpenGL
# program that opens the same window and swaps once, both timed by a preloaded library at their first buffer
# swap, alternately in the same run; medians of ARVEX_STARTUP_RUNS each (default 15), after one unmeasured run
# of each. Needs a display: run it as tools/bench.sh startup. Usage: tests/bench/startup.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
runs=${ARVEX_STARTUP_RUNS:-15}
shim=$build/tests/bench/libfirst_swap_shim.so
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# launch FILE PROGRAM: the clock is read as the last thing before the program replaces the shell.
launch() {
  local file=$1
  shift
  (
    cd "$source_dir/assets"
    export ARVEX_FIRST_SWAP_FILE=$file LD_PRELOAD=$shim
    ARVEX_LAUNCHED_AT=$EPOCHREALTIME exec "$@"
  ) >/dev/null 2>&1
}

# median FILE COLUMN
median() { awk -v c="$2" '{ print $c }' "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

launch "$work/warm" "$build/game/arvex"
launch "$work/warm" "$build/tests/bench/minimal_gl_window"
for ((i = 0; i < runs; i++)); do
  launch "$work/arvex" "$build/game/arvex"
  launch "$work/minimal" "$build/tests/bench/minimal_gl_window"
done
for name in arvex minimal; do
  count=$(wc -l <"$work/$name")
  [ "$count" -eq "$runs" ] || { echo "startup: $name swapped in $count of $runs runs" >&2; exit 1; }
done

arvex=$(median "$work/arvex" 1)
minimal=$(median "$work/minimal" 1)
echo "startup: arvex runs (ms): $(awk '{ print $1 }' "$work/arvex" | sort -n | tr '\n' ' ')"
echo "startup: minimal runs (ms): $(awk '{ print $1 }' "$work/minimal" | sort -n | tr '\n' ' ')"
awk -v a="$arvex" -v m="$minimal" -v n="$runs" 'BEGIN {
  printf "startup: arvex lobby first frame median %.1f ms, minimal SDL OpenGL window median %.1f ms, ratio %.2f (goal at most 1.5), %d runs each\n", a, m, a / m, n }'
# The memory each holds at that first frame: what the window and GL driver cost before the game does anything.
awk -v a="$(median "$work/arvex" 2)" -v m="$(median "$work/minimal" 2)" 'BEGIN {
  printf "startup: resident at the first frame: arvex %.1f MB, minimal SDL OpenGL window %.1f MB\n", a / 1024, m / 1024 }'
