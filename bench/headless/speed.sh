#!/usr/bin/env bash
# How much faster than real time the game plays headless: the autoplay bot over the whole level
# list (--levels, sixteen by default), pinned to one core, each run's game time divided by the
# time its frames took (the "[Headless] N frames, X s of game time, ... in Y ms" line). Runs
# alternate between the executables given, so a before and an after build share the machine's
# moods; each executable's median over the runs is printed last. Each run's state hash is shown
# too: builds that play the same game print the same one.
#
# usage: bench/headless/speed.sh [--runs N] [--core C] [--seed S] [--levels L] ROLLPAINT...
#   ROLLPAINT  the game's executable of a release build (build/release/app/rollpaint)
#   --runs N   runs of each executable (default 5); --core C the core to pin to (default 9)
set -euo pipefail

runs=5
core=9
seed=3
levels=16
while [ $# -gt 1 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --core) core="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --levels) levels="$2"; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 1 ]; then
  sed -n 's/^# usage: /usage: /p' "$0" >&2
  exit 2
fi
for n in "$runs" "$core" "$seed" "$levels"; do
  if ! [[ "$n" =~ ^[0-9]+$ ]]; then
    echo "speed: options take whole numbers, not \"$n\"" >&2
    exit 2
  fi
done
for exe in "$@"; do
  if [ ! -x "$exe" ]; then
    echo "speed: $exe is not an executable" >&2
    exit 2
  fi
done
content="$(cd "$(dirname "$0")/../.." && pwd)/content"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# At most a minute of game time per level, so a level that never ends stops the run.
frames=$((levels * 3600))
for ((r = 1; r <= runs; ++r)); do
  i=0
  for exe in "$@"; do
    i=$((i + 1))
    taskset -c "$core" "$exe" --content "$content" --headless --autoplay --seed "$seed" \
      --levels "$levels" --frames "$frames" >"$out/log" 2>&1
    line=$(grep -E '^(I )?\[Headless\]' "$out/log" | tail -1)
    hash=$(grep -o 'state hash [0-9a-f]*' "$out/log" | tail -1)
    # "... N frames, X s of game time, L levels ended, in Y ms"
    ratio=$(echo "$line" | awk '{for (k = 1; k <= NF; ++k) {if ($k == "s" && $(k+1) == "of") g = $(k-1); if ($k == "ms") ms = $(k-1)}} END {if (ms > 0) printf "%.1f", g / (ms / 1000)}')
    echo "$exe: run $r: ${line#I } -> ${ratio}x real time, $hash"
    echo "$ratio" >>"$out/$i"
  done
done
i=0
for exe in "$@"; do
  i=$((i + 1))
  median=$(sort -n "$out/$i" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')
  echo "$exe: median ${median}x real time over $runs runs (seed $seed, $levels levels, core $core)"
done
