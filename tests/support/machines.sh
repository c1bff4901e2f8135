#!/usr/bin/env bash
# Builds a small LAN of network namespaces for a test, runs the test's command beside it, and always takes it down.
#
# Usage: tests/support/machines.sh [--netem "<netem options>"] NAME... -- COMMAND [ARG...]
#
# Each machine NAME becomes a network namespace with loopback up and an interface eth0 joined to one bridge
# through a veth pair, addressed 10.77.0.<i+1>/24 in the order given. Its hosts file names every machine
# (/etc/netns/<namespace>/hosts, which `ip netns exec` shows the command as /etc/hosts). With --netem, every
# machine's eth0 sends through `tc netem` with those options (e.g. "delay 20ms loss 5%"); when the kernel has
# no netem the script exits 77, the status tests report as skipped.
#
# COMMAND runs in the calling namespace with, for each machine (NAME upper-cased):
#   ARVEX_NETNS_<NAME>  the namespace: `ip netns exec "$ARVEX_NETNS_ALPHA" prog` runs prog on that machine, and a
#                       process may also enter /run/netns/<namespace> itself (setns) to open sockets there
#   ARVEX_IP_<NAME>     the machine's address
#   ARVEX_MACHINES      the names, blank-separated, in order
# and the script exits with COMMAND's status.
#
# It must run as root inside the private network namespace of the test command (tools/sandbox.sh), so the
# bridge and veth ends never touch the machine's real interfaces. It runs itself in a private mount namespace
# too: the namespace handles (/run/netns) and hosts files (/etc/netns, on a tmpfs) are seen by nothing else,
# and names carry a per-run id, so parallel tests cannot collide.
set -euo pipefail

if [ "${ARVEX_SANDBOXED:-}" != 1 ]; then
  echo "machines.sh: run it inside tools/sandbox.sh, never on the machine's own network" >&2
  exit 2
fi
if [ "${ARVEX_MACHINES_MOUNTS:-}" != 1 ]; then
  export ARVEX_MACHINES_MOUNTS=1
  exec unshare --mount --propagation private "$0" "$@"
fi

netem=""
if [ "${1:-}" = "--netem" ]; then
  netem=$2
  shift 2
fi
names=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  names+=("$1")
  shift
done
if [ "${1:-}" != "--" ] || [ $# -lt 2 ] || [ ${#names[@]} -eq 0 ] || [ ${#names[@]} -gt 200 ]; then
  echo "usage: machines.sh [--netem OPTIONS] NAME... -- COMMAND [ARG...]" >&2
  exit 2
fi
shift

run=$(printf '%x%04x' $$ $((RANDOM)))
bridge="br$run"
namespaces=()

teardown() {
  local ns
  for ns in "${namespaces[@]}"; do
    ip netns del "$ns" 2>/dev/null || true
    rm -rf "/etc/netns/$ns"
  done
  ip link del "$bridge" 2>/dev/null || true
}
trap teardown EXIT
trap 'exit 130' INT TERM

mkdir -p /etc/netns /run/netns
mount -t tmpfs -o size=1m,mode=755 arvex-machines /etc/netns

ip link add "$bridge" type bridge
ip link set "$bridge" up

hosts="127.0.0.1 localhost"
for i in "${!names[@]}"; do
  hosts+=$'\n'"10.77.0.$((i + 1)) ${names[$i]}"
done

for i in "${!names[@]}"; do
  name=${names[$i]}
  ns="arvex-$run-$name"
  namespaces+=("$ns")
  ip netns add "$ns"
  ip link add "v$run$i" type veth peer name eth0 netns "$ns"
  ip link set "v$run$i" master "$bridge" up
  ip -n "$ns" link set lo up
  ip -n "$ns" addr add "10.77.0.$((i + 1))/24" dev eth0
  ip -n "$ns" link set eth0 up
  if [ -n "$netem" ]; then
    # shellcheck disable=SC2086 # the options are separate words by design
    if ! tc -n "$ns" qdisc add dev eth0 root netem $netem 2>/dev/null; then
      echo "machines.sh: this kernel has no netem; skipping" >&2
      exit 77
    fi
  fi
  mkdir -p "/etc/netns/$ns"
  printf '%s\n' "$hosts" >"/etc/netns/$ns/hosts"
  upper=$(printf '%s' "$name" | tr '[:lower:]-' '[:upper:]_')
  export "ARVEX_NETNS_$upper=$ns" "ARVEX_IP_$upper=10.77.0.$((i + 1))"
done
export ARVEX_MACHINES="${names[*]}"

status=0
"$@" || status=$?
exit $status
