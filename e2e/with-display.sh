#!/usr/bin/env bash
# Runs a command inside a fresh X display (Xvfb + openbox) and a private session bus.
# The display is one this script started and saw answer, not merely a socket that
# appeared. Its logs go under the build folder and stay only when something failed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-build}"
[[ "$build" == /* ]] || build="$repo/$build"
logs="${VELMORA_LOG_DIR:-$build/logs}/display"
mkdir -p "$logs"
xvfb_log="$logs/xvfb-$$.log"
wm_log="$logs/openbox-$$.log"
number_file="$logs/number-$$"

xvfb=""
wm=""
finish() {
  local status=$?
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -f "$number_file"
  if [ "$status" -eq 0 ]; then
    rm -f "$xvfb_log" "$wm_log"
  else
    echo "with-display.sh: exit status $status; display logs: $xvfb_log $wm_log" >&2
  fi
  exit "$status"
}
trap finish EXIT

# -displayfd: the server takes the first free display number and writes it once it
# accepts connections. It must then still be running and answer as that display.
start_xvfb() {
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$number_file" >>"$xvfb_log" 2>&1 &
  xvfb=$!
  local number=""
  for _ in $(seq 100); do
    number="$(head -n 1 "$number_file" 2>/dev/null || true)"
    [ -z "$number" ] || break
    kill -0 "$xvfb" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -n "$number" ] && kill -0 "$xvfb" 2>/dev/null || return 1
  display=":$number"
  xdpyinfo -display "$display" >/dev/null 2>&1
}

display=""
for attempt in 1 2 3; do
  start_xvfb && break
  echo "with-display.sh: Xvfb attempt $attempt did not give a working display" >>"$xvfb_log"
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
  display=""
done
if [ -z "$display" ]; then
  echo "with-display.sh: Xvfb did not start; see $xvfb_log" >&2
  exit 1
fi
export DISPLAY="$display"
# No GPU stands behind this display, so WebKit's GL painting would run on Mesa's software
# rasterizer (whose painting worker has crashed under load); WebKit paints on the CPU instead,
# as it would on a clinic machine without a GPU.
export WEBKIT_SKIA_ENABLE_CPU_RENDERING=1

# openbox is ready once it has announced itself on the root window.
openbox >"$wm_log" 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm" 2>/dev/null || { echo "with-display.sh: openbox ended; see $wm_log" >&2; exit 1; }
  sleep 0.1
done

dbus-run-session -- "$@"
