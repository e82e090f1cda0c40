#!/usr/bin/env bash
# Plays the game in a window on a virtual display with two mouse drags, recording it, then
# replays the recording headless: both end on the same line (levels won and lost, state hash).
# Usage: WindowReplay.sh ROLLPAINT WORKDIR   (needs Xvfb and xdotool)
set -euo pipefail
rollpaint=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
# shellcheck source=VirtualDisplay.sh
source "$(dirname "$0")/VirtualDisplay.sh"
# The window's settings go to the work folder, not the player's.
start_virtual_display "$work"
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$virtual_display_pid" 2>/dev/null || true
}
trap cleanup EXIT
"$rollpaint" --seed 5 --frames 900 --mute --record "$work/window.rply" >"$work/window.log" 2>&1 &
game=$!
window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --name Rollpaint 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window"; cat "$work/window.log"; exit 1; }
sleep 2
drag() { # x y dx dy steps
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  for i in $(seq 1 "$5"); do
    xdotool mousemove_relative -- "$3" "$(($4 + i % 3 - 1))"
    sleep 0.05
  done
  xdotool mouseup 1
}
drag 640 500 1 -4 40
sleep 0.5
drag 600 600 3 -3 40
wait "$game" || { echo "the window run failed"; cat "$work/window.log"; exit 1; }
game=""
recorded=$(grep -o '\[Autoplay\] won [0-9]*, lost [0-9]*, state hash [0-9a-f]*' "$work/window.log" || true)
replayed=$("$rollpaint" --replay "$work/window.rply" 2>"$work/replay.log" |
  grep -o '\[Autoplay\] won [0-9]*, lost [0-9]*, state hash [0-9a-f]*' || true)
inputs=$(grep -o '[0-9]* frames, [0-9]* inputs, [0-9]* bytes' "$work/window.log" || true)
echo "recorded in the window: $recorded ($inputs)"
echo "replayed headless:      $replayed"
[ -n "$recorded" ] && [ "$recorded" = "$replayed" ]
# Some input came through the drags, or the comparison says nothing.
[ "$(echo "$inputs" | cut -d' ' -f3)" -gt 10 ]
