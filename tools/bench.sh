#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks optimised and runs them (all, or those named) under Xvfb
# in a private network namespace. A name is a Google Benchmark binary (build/release/tests/bench/benchmarks.txt)
# or a script benchmark (tests/bench/<name>.sh, given the build folder; its settings come from the environment).
# Extra arguments after -- go to every benchmark binary.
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

if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < build/release/tests/bench/benchmarks.txt
  for script in tests/bench/*.sh; do
    names+=("$(basename "$script" .sh)")
  done
fi
for name in "${names[@]}"; do
  [ -n "$name" ] || continue
  echo "== $name"
  if [ -f "tests/bench/$name.sh" ]; then
    tools/sandbox.sh --xvfb "tests/bench/$name.sh" build/release
  else
    tools/sandbox.sh --xvfb "build/release/tests/bench/$name" "$@"
  fi
done
