#!/usr/bin/env bash
# Runs every benchmark (bench/*/run.sh). Benchmarks print figures and ratios; none of
# them is part of `make test`.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
for suite in bench/*/run.sh; do
  echo "== ${suite%/run.sh}"
  "$suite" || status=$?
done
exit $status
