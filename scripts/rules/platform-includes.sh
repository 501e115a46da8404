#!/usr/bin/env bash
# Room rule: nothing under platform/ includes plugins/, src/ or config/ (the program in
# src/ ties them together). Prints each offending line; fails if there is one.
set -uo pipefail
cd "$(dirname "$0")/../.."

files=$(git ls-files --cached --others --exclude-standard -- platform 2>/dev/null ||
  find platform -type f)
found=$(printf '%s\n' "$files" | grep -E '\.(c|cc|cpp|h|hh|hpp|inc|ipp)$' |
  xargs -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](plugins|src|config)/' || true)
if [ -n "$found" ]; then
  echo "platform/ must not include plugins/, src/ or config/:"
  echo "$found"
  exit 1
fi
echo "platform/ includes no plugins/, src/ or config/ file"
