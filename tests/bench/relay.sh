#!/usr/bin/env bash
# Relay benchmark: arvex-server (the game state's real message service, no window) hosting 31 arvex-bot clients
# on loopback for ARVEX_RELAY_SECONDS (default 60) at 60 frames per second: the host's network service time per
# frame (median, 99th percentile; goal p99 under 1 ms), packets and bytes per second in and out, bytes per second
# per client, and the bots' summary (no reliable message lost). Then the same match with one of the 31 bots
# running at 500 frames per second, sending as often as the game lets it, beside it: what the uncapped send
# rate costs the host. Needs a private namespace: run it as tools/bench.sh relay. Usage: relay.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${ARVEX_RELAY_SECONDS:-60}
work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# match NAME BOTS [FAST_BOTS]: a host and its bots until the bots end; the host's and the bots' summaries in
# $work/NAME.server and $work/NAME.bots.
match() {
  local name=$1 slow=$2 fast=${3:-0} server bot fastBot=''
  "$build/tools/arvex-server" >"$work/$name.server.out" 2>&1 &
  server=$!
  pids+=("$server")
  for _ in $(seq 300); do grep -qxF "Hosting on port 1234" "$work/$name.server.out" && break; sleep 0.1; done
  grep -qxF "Hosting on port 1234" "$work/$name.server.out" || { echo "relay: the host did not start" >&2; exit 1; }
  "$build/tools/arvex-bot" --connect 127.0.0.1 --count "$slow" --seconds "$seconds" >"$work/$name.bots.out" 2>&1 &
  bot=$!
  pids+=("$bot")
  if [ "$fast" -gt 0 ]; then
    "$build/tools/arvex-bot" --connect 127.0.0.1 --count "$fast" --seconds "$seconds" --fps 500 >"$work/$name.fast.out" 2>&1 &
    fastBot=$!
    pids+=("$fastBot")
  fi
  wait "$bot"
  [ -z "$fastBot" ] || wait "$fastBot"
  kill -INT "$server"
  wait "$server"
  grep '^arvex-server:' "$work/$name.server.out" >"$work/$name.server"
  cat "$work/$name.bots.out" ${fastBot:+"$work/$name.fast.out"} | grep '^arvex-bot:' >"$work/$name.bots"
}

# field FILE NAME: the number after NAME in a summary line.
field() { awk -v n="$2" '{ for (i = 1; i < NF; i++) if ($i == n) { print $(i + 1); exit } }' "$1"; }
report() {
  local name=$1 label=$2 s=$work/$1.server clients
  clients=$(field "$s" clients)
  echo "relay: $label: $(cat "$s")"
  sed "s/^/relay: $label: /" "$work/$name.bots"
  awk -v m="$(field "$s" median)" -v p="$(field "$s" p99)" -v x="$(field "$s" max)" -v c="$clients" \
    -v pi="$(field "$s" packets-in/s)" -v po="$(field "$s" packets-out/s)" \
    -v bi="$(field "$s" bytes-in/s)" -v bo="$(field "$s" bytes-out/s)" -v label="$label" 'BEGIN {
    printf "relay: %s: host service per frame median %d us, p99 %d us (goal under 1000 us, ratio %.2f), max %d us; %d clients; in %d packets/s %d B/s, out %d packets/s %d B/s; per client in %d B/s, out %d B/s\n",
      label, m, p, p / 1000, x, c, pi, bi, po, bo, c ? bi / c : 0, c ? bo / c : 0 }'
  awk '{ for (i = 1; i < NF; i++) if ($i == "chat-lost" || $i == "chat-duplicated" || $i == "chat-reordered") bad += $(i + 1) }
       END { print (bad == 0 ? "relay: '"$label"': no reliable chat line lost, repeated or reordered" : "relay: '"$label"': RELIABLE CHAT LOST, REPEATED OR REORDERED") }' "$work/$name.bots"
}

match all60 31
report all60 "31 bots at 60 fps"
match one500 30 1
report one500 "30 bots at 60 fps and 1 at 500 fps"
awk -v a="$(field "$work/all60.server" bytes-out/s)" -v b="$(field "$work/one500.server" bytes-out/s)" \
    -v c="$(field "$work/all60.server" packets-out/s)" -v d="$(field "$work/one500.server" packets-out/s)" \
    -v e="$(field "$work/all60.server" bytes-in/s)" -v f="$(field "$work/one500.server" bytes-in/s)" 'BEGIN {
  printf "relay: one client at 500 fps: host out %.2f times the bytes/s (%+d B/s), %.2f times the packets/s; in %.2f times the bytes/s (%+d B/s)\n",
    b / a, b - a, d / c, f / e, f - e }'
