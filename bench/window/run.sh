#!/usr/bin/env bash
# The interface in the real window, where the page paints on the CPU as on a clinic machine
# without a GPU: a live demo scan's sweep (frames, missed refreshes, longest task, the engine
# tick's interval) and the 600 s report's "Heart Activity" strip (click to drawn, longest task).
# Prints figures; asserts nothing. VELMORA_BINARY picks another test build's program.
set -euo pipefail
self="$(realpath "$0")"
cd "$(dirname "$self")/../.."
if [ -z "${DISPLAY:-}" ]; then exec e2e/with-display.sh "$self" "$@"; fi
BUILD=${BUILD:-build}
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
BUILD="$BUILD" npx vitest run --config bench/window/vitest.config.ts --reporter=verbose --silent=false "$@"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
