#!/usr/bin/env bash
# End-to-end suites: the real window under Xvfb + openbox, driven through WebKitWebDriver,
# and pages in Debian's Chromium. Each suite starts the stand-ins it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob globstar
suites=(e2e/**/*.test.ts e2e/*.test.ts)
if ((${#suites[@]} == 0)); then echo "no end-to-end suites yet"; exit 0; fi
exec e2e/with-display.sh npx vitest run --config e2e/vitest.config.ts
