#!/usr/bin/env bash
# The shell against a bare WebKitGTK program (start-up, round trips) and the asset
# table's cost per request. Prints figures and ratios; asserts nothing.
set -euo pipefail
self="$(realpath "$0")"
cd "$(dirname "$self")/../.."
if [ -z "${DISPLAY:-}" ]; then exec e2e/with-display.sh "$self" "$@"; fi
exec node bench/shell/run.mjs "$@"
