#!/usr/bin/env bash
# ECG signal-chain benchmarks: detection quality on MIT-BIH record 100, engine tick cost,
# offline replay speed, result build cost, and (with Chromium) the live sweep's frame time.
# Prints figures and ratios; asserts nothing. Pass --no-browser to skip the sweep.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec node bench/ecg/run.mjs "$@"
