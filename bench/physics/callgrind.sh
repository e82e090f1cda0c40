#!/usr/bin/env bash
# Instructions per person-step of the crowd benchmark, counted by callgrind inside the measured
# physics step only (deterministic, unlike times on a shared machine).
#   bench/physics/callgrind.sh [--cache] [bench_physics binary] [people] [Crowd|StandingCrowd]
# Default: build/release/bench/bench_physics, 1000 people, walking, 200 steps
# (ROLLPAINT_BENCH_STEPS). --cache also models the caches (32 KiB first level, 2 MiB last
# level: a share of a busy machine's) and reports the cache lines missed per person-step,
# reads and writes: the memory traffic that makes a large crowd's step slower per person.
set -euo pipefail
cache=
if [ "${1:-}" = "--cache" ]; then
    cache="--cache-sim=yes --D1=32768,8,64 --LL=2097152,16,64"
    shift
fi
bin=${1:-build/release/bench/bench_physics}
people=${2:-1000}
kind=${3:-Crowd}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
ROLLPAINT_BENCH_STEPS=${ROLLPAINT_BENCH_STEPS:-200} valgrind --tool=callgrind $cache --callgrind-out-file="$out/cg.out" --toggle-collect='*MeasuredStep*' \
    "$bin" --benchmark_filter="^BM_${kind}PhysicsStep/${people}(/|\$)" >/dev/null 2>"$out/log"
# Total instructions collected, and how often the measured step ran (its calls of the world's
# step: calls into it are not seen while collection is off).
ir=$(awk '/^summary:/ {print $2}' "$out/cg.out")
# With the cache model, the summary holds Ir Dr Dw I1mr D1mr D1mw ILmr DLmr DLmw.
misses=$(awk '/^summary:/ && NF >= 10 {print $6, $7, $9, $10}' "$out/cg.out")
calls=$(awk '
    # Function names are compressed: "(id) name" the first time, "(id)" after.
    function name_of(text,    id, rest) {
        if (!match(text, /^\([0-9]+\)/)) return text
        id = substr(text, RSTART, RLENGTH); rest = substr(text, RLENGTH + 2)
        if (rest != "") names[id] = rest
        return names[id]
    }
    /^fn=/ { sub(/^fn=/, ""); name_of($0); next }
    /^cfn=/ { sub(/^cfn=/, ""); target = name_of($0); next }
    /^calls=/ { if (target ~ /PhysicsWorld::FixedStep/) { split($0, c, /[= ]/); total += c[2] } target = "" }
    END { print total + 0 }' "$out/cg.out")
if [ "$calls" -eq 0 ]; then
    echo "no measured steps found" >&2
    exit 1
fi
echo "steps=$calls instructions=$ir per_step=$((ir / calls)) per_person_step=$((ir / calls / people))"
if [ -n "$cache" ] && [ -n "$misses" ]; then
    read -r d1r d1w llr llw <<<"$misses"
    awk -v d1r="$d1r" -v d1w="$d1w" -v llr="$llr" -v llw="$llw" -v n=$((calls * people)) 'BEGIN {
        printf "first_level_lines_missed_per_person_step=%.1f (reads %.1f, writes %.1f) last_level=%.1f\n",
            (d1r + d1w) / n, d1r / n, d1w / n, (llr + llw) / n }'
fi
