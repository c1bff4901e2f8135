#!/usr/bin/env bash
# Memory benchmark: the resident memory of arvex (its real window, under the sandbox's Xvfb) hosting a 32-player
# match, itself and 31 arvex-bot clients on loopback, sampled from /proc once a second for ARVEX_MEMORY_SECONDS
# (default 30) once every bot has its slot; then what holds it, by mapping. Goal: under 64 MB.
# Needs a display and a private namespace: run it as tools/bench.sh memory. Usage: tests/bench/memory.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
seconds=${ARVEX_MEMORY_SECONDS:-30}
bots=${ARVEX_MEMORY_BOTS:-31}
work=$(mktemp -d)
arvex='' bot=''
cleanup() {
  [ -n "$bot" ] && kill -KILL "$bot" 2>/dev/null
  [ -n "$arvex" ] && kill -KILL "$arvex" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "memory: FAIL: $*" >&2
  tail -n 20 "$work"/*.out >&2
  exit 1
}
# waitFor FILE LINE [COUNT]: up to 60 s for the line to be printed COUNT times.
waitFor() {
  for _ in $(seq 600); do
    [ "$(grep -cxF -- "$2" "$1")" -ge "${3:-1}" ] && return 0
    sleep 0.1
  done
  fail "no '$2' (${3:-1} times) in $(basename "$1")"
}
rssOf() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

(cd "$source_dir/assets" && exec stdbuf -oL "$build/game/arvex") >"$work/arvex.out" 2>&1 &
arvex=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$arvex" | head -n 1)
[ -n "$window" ] || fail "no window"
waitFor "$work/arvex.out" "Scanning for games"
lobby=$(rssOf "$arvex")
# Host Game, at its place in the lobby's window.
xdotool mousemove --window "$window" 615 310 sleep 0.3 click 1
waitFor "$work/arvex.out" "Hosting on port 1234"
if [ "$bots" -gt 0 ]; then
  "$build/tools/arvex-bot" --connect 127.0.0.1 --count "$bots" >"$work/bot.out" 2>&1 &
  bot=$!
  waitFor "$work/arvex.out" "Client connected" "$bots"
fi

for ((i = 0; i < seconds; i++)); do
  sleep 1
  rssOf "$arvex" >>"$work/rss"
done
# Resident kilobytes by what is mapped: the GL driver's files (Mesa's and the LLVM it compiles shaders with),
# the heap and anonymous memory, shared memory (the X image the frames are put through) and other files.
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 }
     /^Rss:/ {
       if (name ~ /dri\/|libLLVM|libgallium|libglapi|libGL|libz3|libdrm|libvulkan/) driver += $2
       else if (name == "" || name == "[heap]" || name ~ /^\[anon/) heap += $2
       else if (name ~ /^\/SYSV|^\/dev\/shm|memfd/) shm += $2
       else if (name !~ /^\[/) files += $2
       else other += $2 }
     END { printf "%d %d %d %d %d\n", driver, heap, shm, files, other }' "/proc/$arvex/smaps" >"$work/parts"
heapKb=$(awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 } /^Rss:/ && name == "[heap]" { print $2 }' "/proc/$arvex/smaps")
read -r driver heap shm files other <"$work/parts"

if [ -n "$bot" ]; then
  kill -INT "$bot"
  wait "$bot" || true
  bot=''
  grep '^arvex-bot:' "$work/bot.out" | sed 's/^/memory: /' || true
fi
players=$((bots + 1))
median=$(sort -n "$work/rss" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
max=$(sort -n "$work/rss" | tail -n 1)
awk -v l="$lobby" -v m="$median" -v x="$max" -v p="$players" -v s="$seconds" 'BEGIN {
  printf "memory: arvex hosting %d players, rss median %.1f MB max %.1f MB over %d s (goal under 64 MB, ratio %.2f); in the lobby %.1f MB\n",
    p, m / 1024, x / 1024, s, m / 1024 / 64, l / 1024 }'
awk -v d="$driver" -v h="$heap" -v hp="$heapKb" -v sh="$shm" -v f="$files" -v o="$other" 'BEGIN {
  printf "memory: at the end: GL driver files %.1f MB, heap and anonymous %.1f MB (of it [heap] %.1f MB), shared memory %.1f MB, other files %.1f MB, other %.1f MB\n",
    d / 1024, h / 1024, hp / 1024, sh / 1024, f / 1024, o / 1024 }'
