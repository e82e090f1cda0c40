#!/usr/bin/env bash
# The browser build's tests: sets up what is missing, builds the web preset, runs the engine,
# game and e2e tests under node, then the page in headless Chromium at a phone's viewport; a
# replay saved there is replayed by the native game (the checked build's rollpaint, built here
# alone if need be; ROLLPAINT_NATIVE names another). Prints the sizes of what a phone
# downloads, as it is and gzipped.
set -euo pipefail
cd "$(dirname "$0")/../.."
web/tools/setup.sh
cache="${ROLLPAINT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rollpaint-web}"

echo "== web: configure and build"
cmake --preset web >/dev/null
cmake --build --preset web
echo "== web: tests under node"
ctest --preset web-test --output-on-failure -j "$(nproc)"

native="${ROLLPAINT_NATIVE:-}"
if [ -z "$native" ]; then
  echo "== web: the native game, to replay what the browser saves"
  # shellcheck source=../../scripts/lib/build.sh
  source scripts/lib/build.sh
  build_preset checked rollpaint
  native=build/checked/app/rollpaint
fi
echo "== web: the page in headless Chromium"
site=build/web/site
# What the page downloads, as it is and as the build's gzipped copies that web/serve sends.
raw_sum=0 gz_sum=0
for f in index.html rollpaint.wasm rollpaint.js rollpaint.data; do
  raw=$(stat -c %s "$site/$f")
  gz=$(stat -c %s "$site/$f.gz")
  raw_sum=$((raw_sum + raw)) gz_sum=$((gz_sum + gz))
  printf '%-15s %9d bytes, %9d gzipped\n' "$f" "$raw" "$gz"
done
printf '%-15s %9d bytes, %9d gzipped (%.2f MB sent)\n' "the page" "$raw_sum" "$gz_sum" "$(awk -v b="$gz_sum" 'BEGIN { print b / 1048576 }')"
node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" -lt 20 ]; then
  echo "test web: the browser test (playwright-core) needs Node.js 20 or later; this is $(node --version)" >&2
  exit 1
fi
NODE_PATH="$cache/node/node_modules" node web/tools/browser_test.mjs "$site" --native "$native" \
  --screenshot build/web/browser-test.png
