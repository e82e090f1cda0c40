#!/usr/bin/env bash
# The soak: runs the game headless with the autoplay bot for a number of levels (1,000 by
# default) and samples the process's resident memory (VmRSS, and the peak VmHWM, from
# /proc/PID/status) once a second. It prints the time taken, the peak resident memory, the mean
# resident memory over the first, middle and last tenth of the levels, and the least-squares
# slope of resident memory against levels played after the first tenth (warm-up: caches, pools
# and, under the sanitizers, the allocator's quarantine fills then), so flat memory shows as a
# slope near zero. It passes when the run exits with status 0 (under the sanitizers: no report,
# no leak at exit), logs no error line and ends every level asked for.
#
# usage: bench/soak/soak.sh [--levels N] [--seed S] [--out DIR] ROLLPAINT
#   ROLLPAINT  the game's executable from any build folder (checked, asan-release, release, asan)
#   --out DIR  where the game's log (soak.log) and the samples (samples.tsv: seconds, levels
#              ended, VmRSS KB, VmHWM KB) go; default a new temporary folder
set -euo pipefail

levels=1000
seed=1
out=""
while [ $# -gt 1 ]; do
  case "$1" in
    --levels) levels="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -ne 1 ]; then
  sed -n 's/^# usage: /usage: /p' "$0" >&2
  exit 2
fi
exe="$1"
if ! [[ "$levels" =~ ^[1-9][0-9]*$ ]]; then
  echo "soak: --levels takes a whole number above zero, not \"$levels\"" >&2
  exit 2
fi
if ! [[ "$seed" =~ ^[0-9]+$ ]]; then
  echo "soak: --seed takes a whole number, not \"$seed\"" >&2
  exit 2
fi
if [ ! -x "$exe" ]; then
  echo "soak: $exe is not an executable" >&2
  exit 2
fi
if [ -z "$out" ]; then
  out="$(mktemp -d)"
fi
mkdir -p "$out"
log="$out/soak.log"
samples="$out/samples.tsv"

# At most a minute of game time per level: a level that never ends stops the run instead of
# hanging it.
frames=$((levels * 3600))
# Under the sanitizers a leak at exit is a failure too, and the allocator's quarantine of freed
# memory is kept small: at its default of 256 MB, filling it shows as growth over the first few
# hundred levels. A build without the sanitizers ignores this.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=8}"

echo "soak: $levels levels, seed $seed, $exe"
start=$EPOCHREALTIME
elapsed() { awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }
"$exe" --headless --autoplay --seed "$seed" --levels "$levels" --frames "$frames" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' INT TERM
: >"$samples"
last=-1
while [ -r "/proc/$pid/status" ]; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && [ -n "$hwm" ] || break # the process is exiting
  ended=$(grep -c -E '^I \[Autoplay\] Level (won|lost)' "$log" || true)
  printf '%s\t%d\t%d\t%d\n' "$(elapsed)" "$ended" "$rss" "$hwm" >>"$samples"
  if [ $((ended * 10 / levels)) -ne "$last" ]; then
    last=$((ended * 10 / levels))
    echo "soak: $ended levels, VmRSS $((rss / 1024)) MB"
  fi
  sleep 1
done
status=0
wait "$pid" || status=$?
seconds=$(elapsed)

ended=$(grep -c -E '^I \[Autoplay\] Level (won|lost)' "$log" || true)
result=$(grep -E '^\[Autoplay\] won' "$log" || echo "(no result line)")
echo "soak: $result"
echo "soak: log $log, samples $samples"
awk -v levels="$ended" -v seconds="$seconds" '
  { t[NR] = $1; l[NR] = $2; rss[NR] = $3; if ($4 > peak) peak = $4 }
  END {
    if (NR == 0) { print "soak: no memory samples (the run ended within a second)"; exit }
    printf "soak: %d levels in %.0f s (%.2f s a level), peak VmHWM %.1f MB, %d samples\n",
           levels, seconds, levels ? seconds / levels : 0, peak / 1024, NR
    split("first middle last", name, " ")
    lo[1] = 0;               hi[1] = levels * 0.1
    lo[2] = levels * 0.45;   hi[2] = levels * 0.55
    lo[3] = levels * 0.9;    hi[3] = levels + 1
    line = "soak: mean VmRSS over the"
    for (k = 1; k <= 3; ++k) {
      s = 0; n = 0
      for (i = 1; i <= NR; ++i) if (l[i] >= lo[k] && l[i] < hi[k]) { s += rss[i]; n++ }
      line = line sprintf(" %s tenth %s", name[k], n ? sprintf("%.1f MB", s / n / 1024) : "(no sample)")
      line = line (k < 3 ? "," : "")
    }
    print line
    n = 0; sx = 0; sy = 0; sxx = 0; sxy = 0
    for (i = 1; i <= NR; ++i) if (l[i] >= levels * 0.1) {
      n++; sx += l[i]; sy += rss[i]; sxx += l[i] * l[i]; sxy += l[i] * rss[i]
    }
    d = n * sxx - sx * sx
    if (n >= 2 && d > 0)
      printf "soak: VmRSS slope after the first tenth %+.1f KB per 100 levels (%d samples)\n",
             100 * (n * sxy - sx * sy) / d, n
    else
      print "soak: too few samples after the first tenth for a slope"
  }' "$samples"

fail=""
[ "$status" -eq 0 ] || fail="the game exited with status $status"
if [ -z "$fail" ] && grep -q -E '^E |Sanitizer|runtime error' "$log"; then
  fail="the game logged an error: $(grep -m 1 -E '^E |Sanitizer|runtime error' "$log")"
fi
[ -n "$fail" ] || [ "$ended" -eq "$levels" ] || fail="$ended of $levels levels ended"
if [ -n "$fail" ]; then
  echo "soak: FAILED: $fail (see $log)"
  exit 1
fi
echo "soak: passed"
