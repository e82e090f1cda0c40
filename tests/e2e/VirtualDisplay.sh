# shellcheck shell=bash
# Sourced by the window tests: start_virtual_display WORKDIR starts Xvfb (1280x800), exports its
# DISPLAY and kills it when the script exits; the window's settings go to WORKDIR/config.
start_virtual_display() {
  local work=$1
  Xvfb -displayfd 3 -screen 0 1280x800x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  virtual_display_pid=$!
  trap 'kill "$virtual_display_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 1 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$(cat "$work/display")"
  export XDG_CONFIG_HOME="$work/config"
}
