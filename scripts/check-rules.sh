#!/usr/bin/env bash
# The "rules" stage of `make test`: every check in scripts/rules/ (one script per rule,
# run from the repository root), each to its end. A new rule is a new script there.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=0
for rule in scripts/rules/*.sh; do
  name=$(basename "$rule" .sh)
  if output=$(bash "$rule" 2>&1); then
    echo "rule $name: passed"
  else
    echo "rule $name: failed"
    failed=$((failed + 1))
  fi
  [ -n "$output" ] && printf '%s\n' "$output" | sed 's/^/  /'
done
[ "$failed" -eq 0 ]
