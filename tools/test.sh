#!/usr/bin/env bash
# Installs what is missing, builds Arvex twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite of each build in a private
# network namespace under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs=$(nproc)
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DARVEX_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
}

configure_and_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The benchmarks are built (so they keep compiling) in the plain tree only, and run by tools/bench.sh.
configure_and_build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DARVEX_SANITIZE=ON -DARVEX_BENCHMARKS=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

status=0
for dir in build/release build/sanitize; do
  echo "== Tests of $dir"
  tools/sandbox.sh --xvfb ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" || status=1
done
exit $status
