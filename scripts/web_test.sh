#!/usr/bin/env bash
# Runs the browser test (tests/web/browser_test.mjs) on build-web/: headless Chromium over the
# DevTools protocol. Usage: scripts/web_test.sh [WEB_DIR] [SHOT_DIR]
# A node without a WebSocket client of its own gets npm's `ws`, kept outside the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
flags=()
if node --experimental-websocket -e 'if (typeof WebSocket === "undefined") process.exit(1)' 2>/dev/null; then
  flags=(--experimental-websocket)
elif ! node -e 'if (typeof WebSocket === "undefined") process.exit(1)' 2>/dev/null; then
  modules=${TRIFORM_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/triform/web}/node
  if [ ! -d "$modules/node_modules/ws" ]; then
    mkdir -p "$modules"
    npm install --prefix "$modules" --no-audit --no-fund --silent ws@8 >&2
  fi
  export TRIFORM_WEB_NODE_MODULES=$modules/node_modules
fi
exec node "${flags[@]}" tests/web/browser_test.mjs "${1:-build-web/web}" "${2:-build-web/test-shots}"
