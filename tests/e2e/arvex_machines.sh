#!/usr/bin/env bash
# Three real arvex processes on three machines of a namespaced LAN, each on its own Xvfb display, played
# through xdotool: alpha hosts, beta joins the game its lobby found, gamma types alpha's name; they chat and
# fire; each leaves for its lobby and ends there. Runs under tests/support/machines.sh alpha beta gamma.
# Usage: arvex_machines.sh <arvex> <assets folder>
# With ARVEX_SCREENSHOTS set to a folder, the lobby and match pictures are copied there as lobby.png and match.png.
set -u
arvex=$1 assets=$2
machines=(alpha beta gamma)
source "$(dirname "$0")/machines_lib.sh"
alphaIp=$ARVEX_IP_ALPHA

for m in "${machines[@]}"; do startArvex "$m" "$arvex" "$assets"; done
for m in "${machines[@]}"; do waitForWindow "$m"; done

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
  waitForExit "$m" 10
  status=$?
  [ "$status" -eq 0 ] || fail "$m exited with status $status"
  grep -qxF "Shutting Down Network Interface" "$work/$m.out" || fail "$m did not shut its network down"
done
echo "three machines played and ended with status 0"
