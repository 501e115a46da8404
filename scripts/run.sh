#!/usr/bin/env bash
# Starts the program on its embedded defaults, with the local stand-ins it talks to.
set -euo pipefail
cd "$(dirname "$0")/.."
exec "${BUILD:-build}/src/velmora" "$@"
