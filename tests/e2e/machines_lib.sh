# Shared helpers of the end-to-end scripts that run real programs on the machines of tests/support/machines.sh.
# Each game runs on its own Xvfb display and is driven through xdotool. Sourced, not run.
# The script sets `machines` (the names it uses) before sourcing; every process it starts under a name
# with `startArvex` or `startOn` is killed at exit, and its output is kept in "$work/<name>.out" and .err.
# With ARVEX_SCREENSHOTS set to a folder, failing scripts copy each screen there.

work=$(mktemp -d)
declare -A ns display xvfb pid window
cleanup() {
  local m
  for m in "${!pid[@]}"; do
    [ -n "${pid[$m]:-}" ] && kill -KILL "${pid[$m]}" 2>/dev/null
  done
  for m in "${!xvfb[@]}"; do
    [ -n "${xvfb[$m]:-}" ] && kill "${xvfb[$m]}" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  local m
  echo "FAIL: $*"
  # Each screen as it was, for a person to look at, when a folder for pictures was given.
  if [ -n "${ARVEX_SCREENSHOTS:-}" ]; then
    for m in "${machines[@]}"; do [ -n "${display[$m]:-}" ] && on "$m" import -window root "$ARVEX_SCREENSHOTS/failed-$m.png"; done
  fi
  for m in "${!pid[@]}"; do echo "--- $m"; cat "$work/$m.out" "$work/$m.err" 2>/dev/null; done
  exit 1
}

for m in "${machines[@]}"; do
  upper=${m^^}
  ns[$m]=$(eval echo "\${ARVEX_NETNS_$upper:-}")
  [ -n "${ns[$m]}" ] || fail "not run under machines.sh"
done

# Runs a command on a machine, with its display when it has one. No command may hang the script: an X
# request that never completes on a starved display ends after a minute, and the step fails.
on() { local m=$1; shift; ip netns exec "${ns[$m]}" env DISPLAY=":${display[$m]:-}" timeout 60 "$@"; }

# Starts a display on machine m and the game on it, from a folder of its own holding the glyph sheet; the
# game's lines are written as they are printed, so that the script can wait for them. Then waits for its window.
startArvex() {
  local m=$1 arvex=$2 assets=$3
  ip netns exec "${ns[$m]}" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/$m.display" 2>/dev/null &
  xvfb[$m]=$!
  for _ in $(seq 100); do [ -s "$work/$m.display" ] && break; sleep 0.1; done
  display[$m]=$(head -n 1 "$work/$m.display")
  [ -n "${display[$m]}" ] || fail "no Xvfb display for $m"
  mkdir -p "$work/$m" && cp "$assets/freeserif16.png" "$work/$m/"
  (cd "$work/$m" && exec ip netns exec "${ns[$m]}" env DISPLAY=":${display[$m]}" stdbuf -oL "$arvex" >"$work/$m.out" 2>"$work/$m.err") &
  pid[$m]=$!
}
# Waits for the window of a game started with startArvex.
waitForWindow() {
  local m=$1
  window[$m]=$(on "$m" timeout 30 xdotool search --sync --onlyvisible --name "" 2>/dev/null | head -n 1)
  [ -n "${window[$m]}" ] || fail "no window on $m"
}
# Starts any other program on machine m under the given name (its output in "$work/<name>.out").
startOn() {
  local m=$1 name=$2
  shift 2
  ip netns exec "${ns[$m]}" stdbuf -oL "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pid[$name]=$!
}

# Waits up to 30 s (or the given seconds) for a line in a process's standard output, counted at least n times.
waitFor() {
  local m=$1 line=$2 n=${3:-1} seconds=${4:-30}
  for _ in $(seq $((seconds * 10))); do
    [ "$(grep -cxF -- "$line" "$work/$m.out")" -ge "$n" ] && return 0
    kill -0 "${pid[$m]}" 2>/dev/null || fail "$m ended while waiting for '$line'"
    sleep 0.1
  done
  fail "$m never printed '$line' ($n times)"
}
# Waits up to the given seconds for a process to end and returns its exit status.
waitForExit() {
  local m=$1 seconds=$2 status
  for _ in $(seq $((seconds * 10))); do kill -0 "${pid[$m]}" 2>/dev/null || break; sleep 0.1; done
  kill -0 "${pid[$m]}" 2>/dev/null && fail "$m still runs after $seconds s"
  wait "${pid[$m]}"
  status=$?
  pid[$m]=""
  return $status
}
# Whether a process's standard error holds a report of AddressSanitizer, LeakSanitizer or UBSan.
sanitizerReport() { grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/$1.err"; }

# Clicks at a point given from the window's top-left corner.
click() { on "$1" xdotool mousemove --window "${window[$1]}" "$2" "$3" sleep 0.2 click 1; }
# Keys and text go through the X test extension to the focused window, the display's only one.
keys() { local m=$1; shift; on "$m" xdotool key --delay 120 "$@"; }
typeText() { on "$1" xdotool type --delay 120 "$2"; }
shot() { on "$1" import -window root "$work/$2.png"; }
# The colour of one pixel of a screenshot, as "r,g,b" in 0 to 255.
pixel() { convert "$work/$1.png" -format "%[fx:int(255*u.r)],%[fx:int(255*u.g)],%[fx:int(255*u.b)]" -crop "1x1+$2+$3" info:; }
bright() { local r g b; IFS=, read -r r g b <<<"$(pixel "$@")"; [ $((r + g + b)) -ge 200 ]; }
# Whether any pixel of the screenshot from x0 to x1 and top-down y0 to y1 is bright.
brightIn() {
  convert "$work/$1.png" -crop "$(($3 - $2))x$(($5 - $4))+$2+$4" -depth 8 txt:- |
    awk -F'[(),]+' 'NR > 1 && $3 + $4 + $5 >= 200 { found = 1; exit } END { exit !found }'
}
# Whether two screenshots differ in any pixel.
differ() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" != 0 ]; }
# The lobby as the players see it: the Games frame's dark red fill inside its top-left corner.
showsLobby() { shot "$1" "$1-lobby" && [ "$(pixel "$1-lobby" 424 303)" = "16,0,0" ]; }
