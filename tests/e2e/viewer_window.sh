#!/usr/bin/env bash
# Runs the real arvex-viewer on the current X display: a spinning skinned model is drawn and moves, Escape
# ends it with status 0; a missing argument and a malformed file end it with their lines and statuses.
# Usage: viewer_window.sh <arvex-viewer> <animated model .x> <malformed .x>
set -u
viewer=$1 model=$2 malformed=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; cat "$work"/out* "$work"/err* 2>/dev/null; exit 1; }

# Exit status and standard output of a run that must end by itself.
"$viewer" >"$work/out_usage" 2>"$work/err_usage"
status=$?
[ "$status" -eq 2 ] || fail "no argument: status $status, not 2"
grep -qx "Usage: arvex-viewer <file.x>" "$work/out_usage" || fail "no usage line"

for bad in "$malformed" "$work/no such file.x"; do
  timeout 60 "$viewer" "$bad" >"$work/out_bad" 2>"$work/err_bad"
  status=$?
  [ "$status" -eq 1 ] || fail "$bad: status $status, not 1"
  grep -qxF "Cannot load the model $bad" "$work/out_bad" || fail "$bad: no line naming it"
done

# Sum of the red, green and blue of one pixel, 0 to 3.
brightness() { convert "$1" -format "%[fx:p{$2,$3}.r+p{$2,$3}.g+p{$2,$3}.b]" info:; }
lit() { awk -v v="$1" 'BEGIN { exit !(v > 0.1) }'; }

"$viewer" "$model" >"$work/out" 2>"$work/err" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window appeared"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1024x768" ] || fail "window is $geometry, not 1024x768"

# The first frames may still be on their way: wait, with a deadline, for the model at the centre.
for _ in $(seq 100); do
  import -window "$window" "$work/first.png" 2>/dev/null && lit "$(brightness "$work/first.png" 512 384)" && break
  sleep 0.1
done
lit "$(brightness "$work/first.png" 512 384)" || fail "nothing drawn at the centre"
for corner in "5 5" "1018 5" "5 762" "1018 762"; do
  # shellcheck disable=SC2086
  lit "$(brightness "$work/first.png" $corner)" && fail "the corner at $corner is not background"
done
sleep 0.5
import -window "$window" "$work/later.png" || fail "no second picture"
convert "$work/first.png" -crop 120x120+452+324 +repage "$work/first_centre.png"
convert "$work/later.png" -crop 120x120+452+324 +repage "$work/later_centre.png"
changed=$(compare -metric AE "$work/first_centre.png" "$work/later_centre.png" null: 2>&1)
[ "${changed%%.*}" -gt 200 ] 2>/dev/null || fail "the centre did not move in half a second ($changed pixels changed)"

xdotool windowfocus --sync "$window" || fail "cannot focus the window"
xdotool key Escape
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the viewer still runs 10 s after Escape"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the viewer exited with status $status"
echo "arvex-viewer drew and animated the model, and ended with status 0 after Escape"
