#!/usr/bin/env bash
# Builds a small LAN of network namespaces for a test, runs the test's command beside it, and always takes it down.
#
# Usage: tests/support/machines.sh [--netem "<netem options>"] NAME... -- COMMAND [ARG...]
#
# Each machine NAME becomes a network namespace with loopback up and an interface eth0 joined to one bridge
# through a veth pair, addressed 10.77.0.<i+1>/24 in the order given. Its hosts file names every machine
# (/etc/netns/<namespace>/hosts, which `ip netns exec` shows the command as /etc/hosts).
#
# With --netem the machines are joined instead by our own link program (tests/support/lossy_link.cpp, whose path
# is in ARVEX_LOSSY_LINK), since kernels without the netem module are common: each machine's eth0 is a TAP device
# of that program, a hub that loses, delays and reorders every frame a machine sends as `tc netem` on its eth0
# would. It takes netem's option words, the subset "loss P%", "delay D [J]" (times with a unit) and "reorder R%",
# e.g. --netem "loss 10% delay 40ms 20ms reorder 5%"; any other word is a usage error (status 2). The run's seed
# for the impairment draws is ARVEX_LINK_SEED when set, else chosen and printed, so a run's draws can be repeated.
#
# COMMAND runs in the calling namespace with, for each machine (NAME upper-cased):
#   ARVEX_NETNS_<NAME>  the namespace: `ip netns exec "$ARVEX_NETNS_ALPHA" prog` runs prog on that machine, and a
#                       process may also enter /run/netns/<namespace> itself (setns) to open sockets there
#   ARVEX_IP_<NAME>     the machine's address
#   ARVEX_MACHINES      the names, blank-separated, in order
#   ARVEX_LINK_PID      with --netem only: the process id of the lossy link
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
if [ "${1:-}" = "--netem" ] && [ $# -ge 2 ]; then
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
link=${ARVEX_LOSSY_LINK:-}
if [ -n "$netem" ]; then
  if [ -z "$link" ] || [ ! -x "$link" ]; then
    echo "machines.sh: --netem needs the link program: set ARVEX_LOSSY_LINK to the built lossy_link (now '$link')" >&2
    exit 2
  fi
  if ! "$link" --check --netem "$netem"; then
    echo "usage: machines.sh [--netem \"loss P% delay D [J] reorder R%\"] NAME... -- COMMAND [ARG...]" >&2
    exit 2
  fi
  if [ ${#names[@]} -lt 2 ]; then
    echo "machines.sh: a lossy link joins two machines or more" >&2
    exit 2
  fi
fi

run=$(printf '%x%04x' $$ $((RANDOM)))
bridge="br$run"
namespaces=()
link_pid=""
link_dir=""

teardown() {
  local ns
  # The link goes first: its TAP devices vanish with it.
  if [ -n "$link_pid" ]; then
    kill -TERM "$link_pid" 2>/dev/null || true
    wait "$link_pid" 2>/dev/null || true
  fi
  [ -n "$link_dir" ] && rm -rf "$link_dir"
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

hosts="127.0.0.1 localhost"
for i in "${!names[@]}"; do
  hosts+=$'\n'"10.77.0.$((i + 1)) ${names[$i]}"
  namespaces+=("arvex-$run-${names[$i]}")
done

for ns in "${namespaces[@]}"; do
  ip netns add "$ns"
  ip -n "$ns" link set lo up
done

if [ -n "$netem" ]; then
  # The link makes each machine's eth0 and says so on a pipe the script holds open both ways, so that
  # neither side blocks on opening it.
  link_dir=$(mktemp -d)
  mkfifo "$link_dir/ready"
  exec {ready_fd}<>"$link_dir/ready"
  seed=${ARVEX_LINK_SEED:-$((RANDOM * 32768 + RANDOM))}
  echo "machines.sh: lossy link \"$netem\", seed $seed" >&2
  "$link" --seed "$seed" --netem "$netem" "${namespaces[@]}" >&"$ready_fd" &
  link_pid=$!
  line=""
  if ! read -r -t 10 -u "$ready_fd" line || [ "$line" != "lossy_link: ready" ]; then
    echo "machines.sh: the lossy link did not start" >&2
    exit 1
  fi
  exec {ready_fd}>&-
  export ARVEX_LINK_PID=$link_pid
else
  ip link add "$bridge" type bridge
  ip link set "$bridge" up
fi

for i in "${!names[@]}"; do
  name=${names[$i]}
  ns=${namespaces[$i]}
  if [ -z "$netem" ]; then
    ip link add "v$run$i" type veth peer name eth0 netns "$ns"
    ip link set "v$run$i" master "$bridge" up
  fi
  ip -n "$ns" addr add "10.77.0.$((i + 1))/24" dev eth0
  ip -n "$ns" link set eth0 up
  mkdir -p "/etc/netns/$ns"
  printf '%s\n' "$hosts" >"/etc/netns/$ns/hosts"
  upper=$(printf '%s' "$name" | tr '[:lower:]-' '[:upper:]_')
  export "ARVEX_NETNS_$upper=$ns" "ARVEX_IP_$upper=10.77.0.$((i + 1))"
done
export ARVEX_MACHINES="${names[*]}"

status=0
"$@" || status=$?
exit $status
