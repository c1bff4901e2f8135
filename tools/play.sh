#!/usr/bin/env bash
# Installs what is missing, builds Arvex and starts it: on this display, on the real network, so that other
# machines of the LAN can find and join the game; without a display, under Xvfb in a private network namespace.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release --parallel "$(nproc)" --target arvex

# The game opens its glyph sheet by its bare name, from the working directory.
cd assets
if [ -n "${DISPLAY:-}" ]; then
  exec ../build/release/game/arvex
fi
# Nobody can see or play a headless game, so its discovery broadcasts stay on this machine.
exec ../tools/sandbox.sh ../build/release/game/arvex
