#!/usr/bin/env bash
# Each replay shown in a window on a virtual display ends on the line its headless replay ends
# on (levels won and lost, state hash), and takes at least the recorded game's time: the window
# shows it at the speed it was played, not as fast as it can.
# Usage: ReplayInWindow.sh ROLLPAINT WORKDIR REPLAY...   (needs Xvfb)
set -euo pipefail
rollpaint=$1
work=$2
shift 2
rm -rf "$work"
mkdir -p "$work"
# shellcheck source=VirtualDisplay.sh
source "$(dirname "$0")/VirtualDisplay.sh"
start_virtual_display "$work"
closing='\[Autoplay\] won [0-9]*, lost [0-9]*, state hash [0-9a-f]*'
for replay in "$@"; do
  name=$(basename "$replay" .rply)
  headless=$("$rollpaint" --replay "$replay" 2>"$work/$name.headless.log" | grep -o "$closing" || true)
  begin=$(date +%s.%N)
  "$rollpaint" --replay "$replay" --window --mute >"$work/$name.window.log" 2>&1 ||
    { echo "$name: the window replay failed"; cat "$work/$name.window.log"; exit 1; }
  took=$(awk -v b="$begin" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - b }')
  window=$(grep -o "$closing" "$work/$name.window.log" || true)
  recorded=$(grep -o '[0-9.]* s of the recorded game' "$work/$name.window.log" | cut -d' ' -f1 || true)
  echo "$name: headless: $headless"
  echo "$name: window:   $window ($recorded s of game shown in $took s)"
  [ -n "$headless" ] && [ "$headless" = "$window" ]
  [ -n "$recorded" ] && awk -v t="$took" -v r="$recorded" 'BEGIN { exit !(t >= r) }'
done
