#!/usr/bin/env bash
# Bots of arvex-bot in a game that a real arvex hosts, and bots that find no host.
# arvex-bot refuses a bad command line and gives up on a host that does not answer. Then a real arvex hosts
# a game and two arvex-bot processes of two bots each play in it: every bot is welcomed
# with its own slot, and each process's summary shows chat lines received exactly once and in order and
# records, moves, shots and chat received. The host then leaves for its lobby and ends normally.
# Runs under tests/support/machines.sh alpha. Usage: arvex_bots.sh <arvex> <arvex-bot> <assets folder>
set -u
arvex=$1 bot=$2 assets=$3
machines=(alpha)
source "$(dirname "$0")/machines_lib.sh"

# A wrong command line is refused with status 1.
"$bot" --connect 127.0.0.1 --count 33 >/dev/null 2>&1
[ $? -eq 1 ] || fail "a count of 33 was not refused with status 1"
# Nobody hosts yet: each bot gives up after 4 s, as the lobby does; with nobody welcomed the process ends
# with status 1 on SIGINT, after its summary.
startOn alpha nobody "$bot" --connect 127.0.0.1 --count 2
waitFor nobody "Bot 0 could not connect" 1 20
waitFor nobody "Bot 1 could not connect" 1 20
kill -INT "${pid[nobody]}"
waitForExit nobody 30
[ $? -eq 1 ] || fail "bots that were never welcomed did not end with status 1"
grep -q '^arvex-bot: bots 2 welcomed 0 ' "$work/nobody.out" || fail "no summary from the bots that never connected"

startArvex alpha "$arvex" "$assets"
waitForWindow alpha
waitFor alpha "Initialising Network Interface"
on alpha xdotool windowfocus --sync "${window[alpha]}" || fail "cannot focus alpha"
click alpha 615 310
waitFor alpha "Allocated player 0"

for p in bots1 bots2; do startOn alpha "$p" "$bot" --connect 127.0.0.1 --count 2 --seconds 4 --chat-every 0.25; done
waitFor alpha "Client connected" 4
for p in bots1 bots2; do
  waitForExit "$p" 60
  status=$?
  [ "$status" -eq 0 ] || fail "$p exited with status $status"
  sanitizerReport "$p" && fail "$p has a sanitizer report"
  [ "$(grep -c '^Allocated player [1-4]$' "$work/$p.out")" -eq 2 ] || fail "$p was not welcomed twice"
  summary=$(grep '^arvex-bot: ' "$work/$p.out")
  echo "$summary"
  [[ $summary == "arvex-bot: bots 2 welcomed 2 sent "* ]] || fail "$p: bad summary"
  [[ $summary == *" chat-lost 0 chat-duplicated 0 chat-reordered 0 update-gap-ms "* ]] || fail "$p: chat not exactly once"
  received=${summary#* received }
  for type in 3 4 7 8; do
    count=$(tr ' ' '\n' <<<"$received" | sed -n "s/^$type://p" | head -n 1)
    [ "${count:-0}" -gt 0 ] || fail "$p received no messages of type $type"
  done
done
# Four different slots.
[ "$(cat "$work/bots1.out" "$work/bots2.out" | grep '^Allocated player ' | sort -u | wc -l)" -eq 4 ] ||
  fail "two bots were given one slot"

keys alpha Escape
waitFor alpha "Scanning for games" 2
keys alpha Escape
waitForExit alpha 30
status=$?
[ "$status" -eq 0 ] || fail "the host exited with status $status"
sanitizerReport alpha && fail "the host has a sanitizer report"
echo "four bots played in a hosted game and the host ended with status 0"
