#!/usr/bin/env bash
# Soak run: arvex-server hosting 31 arvex-bot clients on loopback for SECONDS, and the checks that it holds: no
# sanitizer report from either program, the host's resident memory flat after WARMUP seconds (no later sample
# exceeds the largest one of the warm-up by 1 MB or more; sampled from /proc once a second), every bot
# welcomed and every reliable chat line received exactly once and in order (the bots' summary), both ending
# with status 0. Needs a private network namespace (tools/sandbox.sh, or the test command's).
# Usage: soak.sh SERVER BOT SECONDS WARMUP [PORT]   (PORT defaults to 1234)
set -u
server=$1 bot=$2 seconds=$3 warmup=$4 port=${5:-1234}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
serverPid='' botPid=''
cleanup() {
  [ -n "$botPid" ] && kill -KILL "$botPid" 2>/dev/null
  [ -n "$serverPid" ] && kill -KILL "$serverPid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "soak: FAIL: $*"
  for f in "$work"/*.out "$work"/*.err "$work"/sanitizer.*; do
    [ -f "$f" ] && { echo "--- $(basename "$f")"; tail -n 40 "$f"; }
  done
  exit 1
}

# Reports of either program land in files of their own, so that nothing is missed in a long output.
# A small quarantine of freed blocks, full within the warm-up, so that its filling is not taken for growth.
export ASAN_OPTIONS="log_path=$work/sanitizer:detect_leaks=1:quarantine_size_mb=4"
export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp:print_suppressions=0:log_path=$work/sanitizer"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$work/sanitizer"

"$server" --port "$port" >"$work/server.out" 2>"$work/server.err" &
serverPid=$!
for _ in $(seq 600); do
  grep -qxF "Hosting on port $port" "$work/server.out" && break
  kill -0 "$serverPid" 2>/dev/null || fail "the server ended before hosting"
  sleep 0.1
done
grep -qxF "Hosting on port $port" "$work/server.out" || fail "the server never hosted"

"$bot" --connect "127.0.0.1:$port" --count 31 --seconds "$seconds" >"$work/bot.out" 2>"$work/bot.err" &
botPid=$!
start=$(date +%s)
: >"$work/rss"
while kill -0 "$botPid" 2>/dev/null; do
  echo "$(($(date +%s) - start)) $(awk '/^VmRSS:/ { print $2 }' "/proc/$serverPid/status")" >>"$work/rss"
  sleep 1
done
wait "$botPid"
botStatus=$?
botPid=''
kill -INT "$serverPid"
wait "$serverPid"
serverStatus=$?
serverPid=''

summary=$(grep '^arvex-bot:' "$work/bot.out")
hostSummary=$(grep '^arvex-server:' "$work/server.out")
echo "soak: $hostSummary"
echo "soak: $summary"
# The warm-up's high-water mark against the largest sample after it, among samples taken while the bots ran: a
# burst of traffic in the warm-up may leave the heap that large, but a leak goes on past it.
read -r atWarmup largest samples < <(awk -v w="$warmup" -v s="$seconds" '
    $1 < w && $2 > warm { warm = $2 }
    $1 >= w && $1 <= s { if ($2 > max) max = $2; n++ }
    END { print warm + 0, max + 0, n + 0 }' "$work/rss")
growth=$((largest - atWarmup))
echo "soak: host rss largest $((atWarmup / 1024)) MB in the ${warmup} s warm-up, largest $((largest / 1024)) MB after it, growth ${growth} kB over $samples samples (goal under 1024 kB)"

reports=$(find "$work" -maxdepth 1 -name 'sanitizer.*' | wc -l)
[ "$reports" -eq 0 ] || fail "$reports sanitizer report(s)"
grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/server.err" "$work/bot.err" && fail "sanitizer output"
[ "$serverStatus" -eq 0 ] || fail "the server ended with status $serverStatus"
[ "$botStatus" -eq 0 ] || fail "the bots ended with status $botStatus"
[ "$samples" -ge 2 ] || fail "too few memory samples after the warm-up"
[ "$growth" -lt 1024 ] || fail "the host's resident memory grew by $growth kB after the warm-up"
grep -qE '^arvex-bot: bots 31 welcomed 31 ' <<<"$summary" || fail "not every bot was welcomed"
grep -qE ' chat-lost 0 chat-duplicated 0 chat-reordered 0 ' <<<"$summary" || fail "reliable chat lost, repeated or out of order"
sent=$(sed -E 's/.* sent (.*) received .*/\1/' <<<"$summary" | tr ' ' '\n' | awk -F: '$1 == 8 { print $2 }')
[ "${sent:-0}" -gt 0 ] || fail "no chat was sent"
echo "soak: passed"
