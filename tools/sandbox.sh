#!/usr/bin/env bash
# Runs a command in a private network namespace with only loopback up, on a fresh Xvfb display when asked
# (--xvfb) or when there is no display. LAN discovery traffic can then never leave this machine.
set -euo pipefail

xvfb=0
if [ "${1:-}" = "--xvfb" ]; then
  xvfb=1
  shift
fi

if [ "${ARVEX_SANDBOXED:-}" != 1 ]; then
  export ARVEX_SANDBOXED=1
  flags=(--net)
  [ "$(id -u)" -eq 0 ] || flags+=(--map-root-user)
  args=("$0")
  [ "$xvfb" -eq 1 ] && args+=(--xvfb)
  exec unshare "${flags[@]}" "${args[@]}" "$@"
fi

ip link set lo up
if [ "$xvfb" -eq 1 ] || [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" "$@"
fi
exec "$@"
