#!/usr/bin/env bash
# Machines that vanish without a word (SIGKILL) while a real arvex hosts on alpha, as the others see it.
# Runs under tests/support/machines.sh alpha beta.
#   client: on beta, a one-bot arvex-bot process stays (watcher) and another is killed (victim); once ENet
#           times the victim out, the host announces it with a player-left message (the watcher prints
#           "Player N left"), and the next newcomer gets the same slot N. The host then ends normally.
#   host:   a real arvex on beta joins; the host is killed; beta stays in its match and keeps drawing (its
#           player walks under keys, and every picture differs from the one before) before and after ENet
#           has timed the host out (beta's interface falls silent), until Escape brings its lobby back;
#           Escape there ends it with status 0.
# The machines that survive end cleanly, with no sanitizer report.
# Usage: arvex_departures.sh <arvex> <arvex-bot> <assets folder> client|host
set -u
arvex=$1 bot=$2 assets=$3 mode=$4
machines=(alpha beta)
source "$(dirname "$0")/machines_lib.sh"

# ENet drops a silent peer once its resends have gone unanswered for at least 5 s (its minimum peer timeout)
# and always within 30 s (its maximum).
TimeoutMaximum=30

# Ends a game from its match: Escape for the lobby, whose picture must come back, and Escape to end it.
endFromMatch() {
  local m=$1 status
  keys "$m" Escape
  waitFor "$m" "Scanning for games" 2
  for _ in $(seq 100); do showsLobby "$m" && break; sleep 0.1; done
  showsLobby "$m" || fail "$m does not draw its lobby after Escape: $(pixel "$m-lobby" 424 303)"
  keys "$m" Escape
  waitForExit "$m" 30
  status=$?
  [ "$status" -eq 0 ] || fail "$m exited with status $status"
  grep -qxF "Shutting Down Network Interface" "$work/$m.out" || fail "$m did not shut its network down"
  sanitizerReport "$m" && fail "$m has a sanitizer report"
}
# Ends a bot process with SIGINT and checks its summary and exit.
endBots() {
  local p=$1 status
  kill -INT "${pid[$p]}"
  waitForExit "$p" 30
  status=$?
  [ "$status" -eq 0 ] || fail "$p exited with status $status"
  grep -q '^arvex-bot: bots 1 welcomed 1 ' "$work/$p.out" || fail "$p printed no summary"
  sanitizerReport "$p" && fail "$p has a sanitizer report"
}

startArvex alpha "$arvex" "$assets"
waitForWindow alpha
waitFor alpha "Initialising Network Interface"
on alpha xdotool windowfocus --sync "${window[alpha]}" || fail "cannot focus alpha"
click alpha 615 310
waitFor alpha "Allocated player 0"
echo "alpha hosts"

case $mode in
client)
  startOn beta watcher "$bot" --connect alpha --count 1 --chat-every 0
  waitFor watcher "Allocated player 1"
  startOn beta victim "$bot" --connect alpha --count 1 --chat-every 0
  waitFor victim "Allocated player 2"
  echo "two bots joined; killing the second"
  kill -KILL "${pid[victim]}"
  wait "${pid[victim]}" 2>/dev/null
  pid[victim]=""
  waitFor watcher "Player 2 left" 1 $((TimeoutMaximum + 15))
  echo "the departure was announced"
  # Slot 2 is free again, and the next newcomer takes it.
  startOn beta newcomer "$bot" --connect alpha --count 1 --seconds 1 --chat-every 0
  waitFor newcomer "Allocated player 2"
  waitForExit newcomer 30 || fail "the newcomer exited with status $?"
  sanitizerReport newcomer && fail "the newcomer has a sanitizer report"
  endBots watcher
  endFromMatch alpha
  echo "a killed client was announced after its time-out and its slot went to the next newcomer"
  ;;
host)
  startArvex beta "$arvex" "$assets"
  waitForWindow beta
  waitFor beta "Initialising Network Interface"
  on beta xdotool windowfocus --sync "${window[beta]}" || fail "cannot focus beta"
  # beta types alpha's name over the address and connects.
  click beta 435 546
  keys beta $(printf 'Right %.0s' $(seq 9)) $(printf 'BackSpace %.0s' $(seq 9))
  typeText beta alpha
  click beta 625 546
  waitFor beta "Allocated player 1"
  echo "beta joined; killing the host"
  kill -KILL "${pid[alpha]}"
  wait "${pid[alpha]}" 2>/dev/null
  pid[alpha]=""
  # beta's player walks right and back; with the view following it, each picture differs from the last.
  # While beta holds its connection, every step sends its moves out of its network interface; once ENet has
  # timed the host out, steps send nothing. Beta walks until two steps in a row were silent, then two more.
  txPackets() { on beta cat /sys/class/net/eth0/statistics/tx_packets; }
  shot beta walk0
  start=$SECONDS
  n=0 silent=0 after=0
  while [ "$after" -lt 2 ]; do
    [ $((SECONDS - start)) -le $((TimeoutMaximum + 30)) ] || fail "beta still sends to its host $((SECONDS - start)) s after it went"
    n=$((n + 1))
    key=d
    [ $((n % 2)) -eq 0 ] && key=a
    before=$(txPackets)
    on beta xdotool keydown $key sleep 0.3 keyup $key
    if [ "$(txPackets)" = "$before" ]; then silent=$((silent + 1)); else silent=0; fi
    [ "$silent" -ge 2 ] && after=$((after + 1))
    shot beta "walk$n"
    differ "walk$((n - 1))" "walk$n" || fail "beta stopped drawing $((SECONDS - start)) s after its host went"
    kill -0 "${pid[beta]}" 2>/dev/null || fail "beta ended after its host went"
    rm -f "$work/walk$((n - 1)).png"
  done
  echo "beta heard its host go about $((SECONDS - start)) s after the kill and kept drawing"
  endFromMatch beta
  echo "a client kept its match and drew after its host was killed and timed out, then ended normally"
  ;;
*) fail "unknown mode $mode" ;;
esac
