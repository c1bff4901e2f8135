#!/usr/bin/env bash
# Checks the machines fixture itself: names, addresses and hosts files per machine, the command's status passed
# back, and nothing left behind in the calling namespace.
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

# The bridge and veth ends are gone again.
if [ -n "$(ip -o link show type bridge)" ] || [ -n "$(ip -o link show type veth)" ]; then
  echo "links left behind:" >&2
  ip -o link show >&2
  exit 1
fi
echo "machines fixture: ok"
