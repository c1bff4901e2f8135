#!/usr/bin/env bash
# Soak: builds the sanitizer tree as the test command configures it and runs arvex-server with 31 arvex-bot
# clients for SECONDS (default 600) in a private network namespace, with the checks of tests/e2e/soak.sh: no
# sanitizer report, the host's resident memory flat after the first minute, every chat line once and in order.
# Usage: tools/soak.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
# The first minute is the warm-up; a short soak warms up for a third of its time.
warmup=$((seconds / 3 < 60 ? seconds / 3 : 60))

tools/install-deps.sh
cmake -S . -B build/sanitize -G Ninja -DARVEX_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DARVEX_SANITIZE=ON \
  -DARVEX_BENCHMARKS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/sanitize --parallel "$(nproc)" --target arvex-server arvex-bot
exec tools/sandbox.sh tests/e2e/soak.sh build/sanitize/tools/arvex-server build/sanitize/tools/arvex-bot "$seconds" "$warmup"
