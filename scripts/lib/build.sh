# shellcheck shell=bash
# Sourced by scripts/run and scripts/test. build_preset PRESET [TARGET...] configures and builds a
# CMake preset with its output kept in build/PRESET.log: it prints one progress line (updated in
# place on a terminal) and, when the build fails, the compiler's errors and where the log is.
# CMAKE_BUILD_PARALLEL_LEVEL limits the parallel jobs (all cores by default).

build_preset() {
  local preset=$1
  shift
  local log="build/$preset.log"
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  mkdir -p build
  if ! cmake --preset "$preset" >"$log" 2>&1; then
    echo "== $preset: configuring failed:" >&2
    tail -n 30 "$log" >&2
    echo "== $preset: full log in $log" >&2
    return 1
  fi
  local status=0
  cmake --build --preset "$preset" "${targets[@]}" 2>&1 | _build_progress "$preset" "$log" || status=$?
  [ "${PIPESTATUS[0]}" -eq 0 ] && [ "$status" -eq 0 ] && return 0
  echo "== $preset: the build failed:" >&2
  # Ninja marks each failed step with "FAILED:"; the compiler's messages follow it.
  if grep -q '^FAILED: ' "$log"; then
    sed -n '/^FAILED: /,$p' "$log" | grep -v '^ninja: build stopped' | head -n 80 >&2
  else
    tail -n 40 "$log" >&2
  fi
  echo "== $preset: full log in $log" >&2
  return 1
}

# Appends the build's output to the log and shows its "[done/total]" count.
_build_progress() {
  local preset=$1 log=$2 line shown=-1 step printed=0
  local tty=0
  [ -t 1 ] && tty=1
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\]\ (.*) ]] || continue
    [[ "${BASH_REMATCH[3]}" == "Re-checking globbed directories"* ]] && continue
    if [ "$tty" -eq 1 ]; then
      printf '\r== %s: building %s/%s' "$preset" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
      printed=1
    else
      # Without a terminal, one line per quarter of the steps.
      step=$((BASH_REMATCH[1] * 4 / BASH_REMATCH[2]))
      if [ "$step" -ne "$shown" ]; then
        shown=$step
        echo "== $preset: building ${BASH_REMATCH[1]}/${BASH_REMATCH[2]}"
      fi
    fi
  done
  [ "$printed" -eq 1 ] && printf '\r\033[K'
  return 0
}
