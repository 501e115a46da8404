#!/usr/bin/env bash
# Runs a command inside a fresh X display (Xvfb + openbox) and a private session bus.
set -euo pipefail
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/tmp/velmora-xvfb-$$.log 2>&1 &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display"
openbox >/tmp/velmora-openbox-$$.log 2>&1 &
wm=$!
sleep 0.3
dbus-run-session -- "$@"
