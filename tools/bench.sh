#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks optimised and runs them (all, or those named) under Xvfb
# in a private network namespace. Extra arguments after -- go to every benchmark binary.
# Usage: tools/bench.sh [name...] [-- --benchmark_filter=...]
set -euo pipefail
cd "$(dirname "$0")/.."

names=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  names+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift

tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARVEX_BENCHMARKS=ON >/dev/null
cmake --build build/release --parallel "$(nproc)"

[ ${#names[@]} -gt 0 ] || mapfile -t names < build/release/tests/bench/benchmarks.txt
for name in "${names[@]}"; do
  [ -n "$name" ] || continue
  echo "== $name"
  tools/sandbox.sh --xvfb "build/release/tests/bench/$name" "$@"
done
