#!/usr/bin/env bash
# Report visuals in headless Chromium: Spline Map and Harmonization frame times at 1200 x 600,
# DPR 2, the Harmonization layout and the 600 s ECG strip's first draw. Prints figures; asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec node bench/reportVisuals/run.mjs "$@"
