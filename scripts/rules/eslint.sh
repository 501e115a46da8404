#!/usr/bin/env bash
# Lint rule: ESLint (eslint.config.js) over the interface, the end-to-end harnesses, the
# benchmarks and the stand-ins, with no warning let through. The room rule of
# scripts/eslint/rooms.js is part of it.
set -uo pipefail
cd "$(dirname "$0")/../.."

if [ ! -x node_modules/.bin/eslint ]; then
  echo "node_modules/.bin/eslint is missing (npm ci installs it)"
  exit 1
fi
npx --no-install eslint --max-warnings 0 --no-warn-ignored ui e2e bench standins eslint.config.js scripts/eslint &&
  echo "ESLint: ui/, e2e/, bench/ and standins/ are clean"
