#!/usr/bin/env bash
# The browser build's tests: sets up what is missing, builds the web preset, runs the engine,
# game and e2e tests under node, then the page in headless Chromium at a phone's viewport.
# Prints the sizes of what a phone downloads.
set -euo pipefail
cd "$(dirname "$0")/../.."
web/tools/setup.sh
cache="${ROLLPAINT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rollpaint-web}"

echo "== web: configure and build"
cmake --preset web >/dev/null
cmake --build --preset web
echo "== web: tests under node"
ctest --preset web-test --output-on-failure -j "$(nproc)"

echo "== web: the page in headless Chromium"
site=build/web/site
for f in rollpaint.wasm rollpaint.js rollpaint.data; do
  raw=$(stat -c %s "$site/$f")
  gz=$(gzip -9 -c "$site/$f" | wc -c)
  printf '%-15s %9d bytes, %9d gzipped\n' "$f" "$raw" "$gz"
done
node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" -lt 20 ]; then
  echo "test web: the browser test (playwright-core) needs Node.js 20 or later; this is $(node --version)" >&2
  exit 1
fi
NODE_PATH="$cache/node/node_modules" node web/tools/browser_test.mjs "$site" --screenshot build/web/browser-test.png
