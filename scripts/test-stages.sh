#!/usr/bin/env bash
# Runs the named test stages (`make test-<stage>`) each to its end, whatever the others
# did: a line per stage as it ends, all of them again at the end, then one closing line
# ("make test: N passed, M failed"). Fails if any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.."
make=${MAKE:-make}

summary=()
passed=0
failed=0
for stage in "$@"; do
  echo "== stage $stage"
  started=$SECONDS
  if $make --no-print-directory "test-$stage"; then
    verdict=passed
    passed=$((passed + 1))
  else
    verdict=failed
    failed=$((failed + 1))
  fi
  line="stage $stage: $verdict ($((SECONDS - started)) s)"
  echo "$line"
  summary+=("$line")
done

echo
printf '%s\n' "${summary[@]}"
echo "make test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
