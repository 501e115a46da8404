#!/usr/bin/env bash
# The shell against a bare WebKitGTK program (start-up, round trips), the asset table's
# cost per request, the page message parse, and page calls through the real window
# (a small call behind a 60 MB one, a remote frame's refusal, a long soak). Prints
# figures and ratios; asserts nothing.
set -euo pipefail
self="$(realpath "$0")"
cd "$(dirname "$self")/../.."
if [ -z "${DISPLAY:-}" ]; then exec e2e/with-display.sh "$self" "$@"; fi
BUILD=${BUILD:-build}
node bench/shell/run.mjs "$@"
echo
"$BUILD/bench/shell/bench_shell_parse"
BUILD="$BUILD" npx vitest run --config bench/shell/vitest.config.ts --reporter=verbose --silent=false
