#!/usr/bin/env bash
# Checks the machines fixture itself, over the bridge and over the lossy link: names, addresses and hosts files per
# machine, frames across, the command's status passed back, usage errors, and nothing left behind.
set -euo pipefail
fixture="$(dirname "$0")/machines.sh"

"$fixture" alpha beta gamma -- bash -euo pipefail -c '
  [ "$ARVEX_MACHINES" = "alpha beta gamma" ]
  [ "$ARVEX_IP_GAMMA" = 10.77.0.3 ]
  for m in ALPHA BETA GAMMA; do
    ns_var=ARVEX_NETNS_$m
    ns=${!ns_var}
    # Each machine resolves every other one through its own hosts file, and has only lo and eth0.
    ip netns exec "$ns" getent hosts gamma | grep -q "^10\.77\.0\.3 "
    ip netns exec "$ns" getent hosts alpha | grep -q "^10\.77\.0\.1 "
    [ "$(ip -n "$ns" -o link show | wc -l)" -eq 2 ]
  done
  ip -n "$ARVEX_NETNS_BETA" -4 -o addr show eth0 | grep -q "10\.77\.0\.2/24"
  # The real hosts file is untouched outside the machines.
  ! grep -q "10\.77\.0\." /etc/hosts
'

status=0
"$fixture" alpha -- sh -c 'exit 3' || status=$?
[ "$status" -eq 3 ] || { echo "the command's status was not passed back: $status" >&2; exit 1; }

# The lossy LAN: the same machines, joined by the link program instead of a bridge.
lossy="loss 10% delay 40ms 20ms reorder 5%"
pid_file=$(mktemp)
trap 'rm -f "$pid_file"' EXIT
"$fixture" --netem "$lossy" alpha beta gamma -- bash -euo pipefail -c '
  [ "$ARVEX_IP_BETA" = 10.77.0.2 ]
  printf "%s\n" "$ARVEX_LINK_PID" >"$0"
  kill -0 "$ARVEX_LINK_PID"
  for m in ALPHA BETA GAMMA; do
    ns_var=ARVEX_NETNS_$m
    ns=${!ns_var}
    ip netns exec "$ns" getent hosts beta | grep -q "^10\.77\.0\.2 "
    [ "$(ip -n "$ns" -o link show | wc -l)" -eq 2 ]
    ip -n "$ns" -o link show eth0 | grep -q ",UP,LOWER_UP>"
  done
  # Frames cross the hub both ways: a datagram from alpha to gamma makes alpha ask for gamma with ARP, and
  # the answer comes back (ARP itself retries when the link loses a frame).
  for attempt in $(seq 100); do
    ip netns exec "$ARVEX_NETNS_ALPHA" bash -c "echo x >/dev/udp/10.77.0.3/9" || true
    if ip -n "$ARVEX_NETNS_ALPHA" neigh show 10.77.0.3 | grep -q lladdr; then exit 0; fi
    sleep 0.1
  done
  echo "alpha never learned gamma'"'"'s address" >&2
  exit 1
' "$pid_file"
link_pid=$(cat "$pid_file")
[ -n "$link_pid" ] || { echo "the lossy link's process id was not given" >&2; exit 1; }
if kill -0 "$link_pid" 2>/dev/null; then
  echo "the lossy link $link_pid outlived its machines" >&2
  exit 1
fi

# The lossy path also passes the command's status back and ends the link when the command fails.
status=0
"$fixture" --netem "$lossy" alpha beta -- sh -c 'echo "$ARVEX_LINK_PID" >"$0"; exit 4' "$pid_file" || status=$?
[ "$status" -eq 4 ] || { echo "the command's status was not passed back over the lossy link: $status" >&2; exit 1; }
! kill -0 "$(cat "$pid_file")" 2>/dev/null || { echo "the lossy link outlived a failing command" >&2; exit 1; }

# netem words the link does not make, and a missing link program, are usage errors that build nothing.
for words in "loss 10% duplicate 1%" "delay 40" "loss 10% loss 5%" "reorder 5% 50%" "corrupt 1%"; do
  status=0
  "$fixture" --netem "$words" alpha beta -- true 2>/dev/null || status=$?
  [ "$status" -eq 2 ] || { echo "\"$words\" was not a usage error: $status" >&2; exit 1; }
done
status=0
message=$(ARVEX_LOSSY_LINK=/nonexistent/lossy_link "$fixture" --netem "$lossy" alpha beta -- true 2>&1) || status=$?
[ "$status" -eq 2 ] && grep -q "needs the link program" <<<"$message" ||
  { echo "a missing link program did not fail clearly: $status $message" >&2; exit 1; }

# The bridge, veth ends and TAP devices are gone again.
if [ -n "$(ip -o link show type bridge)" ] || [ -n "$(ip -o link show type veth)" ] ||
  [ -n "$(ip -o link show type tun)" ]; then
  echo "links left behind:" >&2
  ip -o link show >&2
  exit 1
fi
echo "machines fixture: ok"
