#!/usr/bin/env bash
# Starts the real arvex binary on the current X display, ends it the way a player would, and checks how it ends.
# Usage: arvex_window.sh <arvex> <close_window> escape|close
set -u
arvex=$1 close_window=$2 how=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$work" || exit 1
# A closed window leaves the current game state undestroyed on purpose; that is no leak to report.
[ "$how" = close ] && export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
stdbuf -oL "$arvex" >"$work/out" 2>"$work/err" &
pid=$!
fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; cat "$work/out" "$work/err"; exit 1; }

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window appeared"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1024x768" ] || fail "window is $geometry, not 1024x768"
kill -0 "$pid" 2>/dev/null || fail "arvex ended before it was asked to"
# The first frame brings up networking and the lobby and ignores keys; a key sent once its line is out
# is read by a later frame.
for _ in $(seq 300); do
  grep -q '^Initialising Network Interface$' "$work/out" && break
  sleep 0.1
done
grep -q '^Initialising Network Interface$' "$work/out" || fail "networking did not come up within 30 s"

case $how in
  escape)
    xdotool windowfocus --sync "$window" || fail "cannot focus the window"
    xdotool key Escape ;;
  close)
    "$close_window" "$window" || fail "cannot send the close request" ;;
  *) fail "unknown way to end: $how" ;;
esac

for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "arvex still runs 30 s after $how"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "arvex exited with status $status"
echo "arvex ended with status 0 after $how"
