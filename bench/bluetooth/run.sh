#!/usr/bin/env bash
# The notification road: native side (simulated sensor -> plug-in -> channel) and
# through the real window (BlueZ stand-in -> program -> page). Prints figures only.
set -euo pipefail
self="$(realpath "$0")"
cd "$(dirname "$self")/../.."
if [ -z "${DISPLAY:-}" ]; then exec e2e/with-display.sh "$self" "$@"; fi
BUILD=${BUILD:-build}
"$BUILD/bench/bluetooth/bench_ble_notify"
BUILD="$BUILD" npx vitest run --config bench/bluetooth/vitest.config.ts --reporter=verbose --silent=false
