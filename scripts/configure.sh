#!/usr/bin/env bash
# Configures and builds one build folder. Usage: scripts/configure.sh DIR [cmake args...]
set -euo pipefail
dir=$1; shift
gen=()
if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${gen[@]}" "$@"
else
  cmake -S . -B "$dir" "$@" >/dev/null
fi
# TRIFORM_JOBS caps the build jobs when several builds share one machine.
cmake --build "$dir" --parallel "${TRIFORM_JOBS:-$(nproc)}"
