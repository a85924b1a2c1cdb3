#!/usr/bin/env bash
# Checks for the Debian packages the build needs and installs the missing ones.
# Usage: scripts/deps.sh [extra-package ...]
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config git ccache
  libsqlite3-dev nlohmann-json3-dev libcli11-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev librecast-dev
  libsdl2-dev libglew-dev libimgui-dev libstb-dev libopenal-dev
  fonts-dejavu-core
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
