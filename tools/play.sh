#!/usr/bin/env bash
# Installs what is missing, builds Arvex and starts it: on this display when there is one, else under Xvfb.
# The game runs in a private network namespace, so its LAN discovery stays on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --parallel "$(nproc)" --target arvex

# The game opens its glyph sheet by its bare name, from the working directory.
cd assets
exec ../tools/sandbox.sh ../build/release/game/arvex
