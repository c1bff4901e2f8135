#!/usr/bin/env bash
# Three real arvex processes on three machines of a namespaced LAN, each on its own Xvfb display, played
# through xdotool: alpha hosts, beta joins the game its lobby found, gamma types alpha's name; they chat and
# fire; each leaves for its lobby and ends there. Runs under tests/support/machines.sh alpha beta gamma.
# Usage: arvex_machines.sh <arvex> <assets folder>
# With ARVEX_SCREENSHOTS set to a folder, the lobby and match pictures are copied there as lobby.png and match.png.
set -u
arvex=$1 assets=$2
work=$(mktemp -d)
machines=(alpha beta gamma)
declare -A ns display xvfb pid window
cleanup() {
  local m
  for m in "${machines[@]}"; do
    [ -n "${pid[$m]:-}" ] && kill -KILL "${pid[$m]}" 2>/dev/null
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
  for m in "${machines[@]}"; do echo "--- $m"; cat "$work/$m.out" "$work/$m.err" 2>/dev/null; done
  exit 1
}

for m in "${machines[@]}"; do
  upper=${m^^}
  ns[$m]=$(eval echo "\${ARVEX_NETNS_$upper:-}")
  [ -n "${ns[$m]}" ] || fail "not run under machines.sh"
done
alphaIp=$ARVEX_IP_ALPHA

# One display and one game per machine, each inside its machine's namespace; the game's lines are written
# as they are printed, so that the test can wait for them.
on() { local m=$1; shift; ip netns exec "${ns[$m]}" env DISPLAY=":${display[$m]}" "$@"; }
for m in "${machines[@]}"; do
  ip netns exec "${ns[$m]}" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/$m.display" 2>/dev/null &
  xvfb[$m]=$!
  for _ in $(seq 100); do [ -s "$work/$m.display" ] && break; sleep 0.1; done
  display[$m]=$(head -n 1 "$work/$m.display")
  [ -n "${display[$m]}" ] || fail "no Xvfb display for $m"
  mkdir -p "$work/$m" && cp "$assets/freeserif16.png" "$work/$m/"
  (cd "$work/$m" && exec ip netns exec "${ns[$m]}" env DISPLAY=":${display[$m]}" stdbuf -oL "$arvex" >"$work/$m.out" 2>"$work/$m.err") &
  pid[$m]=$!
done
for m in "${machines[@]}"; do
  window[$m]=$(on "$m" timeout 30 xdotool search --sync --onlyvisible --name "" 2>/dev/null | head -n 1)
  [ -n "${window[$m]}" ] || fail "no window on $m"
done

# Waits up to 30 s for a line in a machine's standard output, counted at least n times.
waitFor() {
  local m=$1 line=$2 n=${3:-1}
  for _ in $(seq 300); do
    [ "$(grep -cxF -- "$line" "$work/$m.out")" -ge "$n" ] && return 0
    kill -0 "${pid[$m]}" 2>/dev/null || fail "$m ended while waiting for '$line'"
    sleep 0.1
  done
  fail "$m never printed '$line' ($n times)"
}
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

for m in "${machines[@]}"; do
  waitFor "$m" "Initialising Network Interface"
  on "$m" xdotool windowfocus --sync "${window[$m]}" || fail "cannot focus $m"
done

# The lobby as the players see it: the Games frame's dark red fill inside its top-left corner, and
# nothing drawn outside the frames.
shot alpha lobby
[ "$(pixel lobby 424 303)" = "16,0,0" ] || fail "the lobby's Games frame is not drawn: $(pixel lobby 424 303)"
[ "$(pixel lobby 100 100)" = "0,0,0" ] || fail "the lobby draws outside its frames: $(pixel lobby 100 100)"

# alpha hosts on the default port.
click alpha 615 310
waitFor alpha "Hosting on port 1234"
waitFor alpha "Allocated player 0"

# beta looks again and joins the game it found.
click beta 525 310
waitFor beta "Found game game on $alphaIp:1234"
click beta 440 336
waitFor alpha "Client connected"
waitFor beta "Allocated player 1"

# gamma types alpha's name over the address and connects.
click gamma 435 546
# The click leaves the cursor before the default address's 9 characters.
keys gamma $(printf 'Right %.0s' $(seq 9)) $(printf 'BackSpace %.0s' $(seq 9))
typeText gamma alpha
click gamma 625 546
waitFor alpha "Client connected" 2
waitFor gamma "Allocated player 2"

# gamma says hello; the host and beta print it.
keys gamma Return
typeText gamma hello
keys gamma Return
waitFor alpha "<Player> hello"
waitFor beta "<Player> hello"

# Every machine draws the same first spawn point, so all three start there. alpha walks up and beta to the
# right; gamma stays.
on alpha xdotool keydown w sleep 0.4 keyup w
on beta xdotool keydown d sleep 0.4 keyup d

# alpha's screen: its own circle at the centre, gamma's straight below it and beta's below and to the
# right, where their messages put them.
shot alpha match
bright match 525 384 || bright match 499 384 || fail "alpha's own circle is not drawn"
brightIn match 506 518 410 760 || fail "gamma's circle is not below alpha's"
brightIn match 560 1020 410 760 || fail "beta's circle is not below and right of alpha's"

# beta holds the trigger towards gamma, straight to its left, until gamma's machine says its player died;
# the kill reaches every machine.
on beta xdotool mousemove --window "${window[beta]}" 100 384 mousedown 1
waitFor gamma "Player 2 died"
on beta xdotool mouseup 1
waitFor alpha "Killed 2"
waitFor beta "Killed 2"

if [ -n "${ARVEX_SCREENSHOTS:-}" ]; then
  cp "$work/lobby.png" "$ARVEX_SCREENSHOTS/lobby.png"
  cp "$work/match.png" "$ARVEX_SCREENSHOTS/match.png"
fi

# Escape leaves each match for the lobby, and Escape there ends each program.
for m in "${machines[@]}"; do
  keys "$m" Escape
  waitFor "$m" "Scanning for games" 2
  keys "$m" Escape
done
for m in "${machines[@]}"; do
  for _ in $(seq 100); do kill -0 "${pid[$m]}" 2>/dev/null || break; sleep 0.1; done
  kill -0 "${pid[$m]}" 2>/dev/null && fail "$m still runs 10 s after Escape in its lobby"
  wait "${pid[$m]}"
  status=$?
  pid[$m]=""
  [ "$status" -eq 0 ] || fail "$m exited with status $status"
  grep -qxF "Shutting Down Network Interface" "$work/$m.out" || fail "$m did not shut its network down"
done
echo "three machines played and ended with status 0"
