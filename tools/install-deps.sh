#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Arvex need; only the missing ones.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl1.2-compat-dev libsdl-image1.2-dev libenet-dev libgl-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpugixml-dev
  libassimp-dev
  libfreetype-dev fonts-freefont-ttf
  xvfb xauth xdotool imagemagick iproute2 util-linux
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
install() { "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; }
# A fresh machine may carry stale or empty package lists: refresh them once and retry.
install || { "${sudo[@]}" apt-get update && install; }
