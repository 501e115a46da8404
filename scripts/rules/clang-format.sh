#!/usr/bin/env bash
# Format rule: every tracked C++ file of the native tree is as the house .clang-format
# writes it (clang-format-14; `clang-format-14 -i FILE` fixes one). Generated code is not
# tracked (it is written into the build folder), and a tracked file marked as generated
# (a "@generated" line near its top) is skipped.
set -uo pipefail
cd "$(dirname "$0")/../.."

tool=clang-format-14
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "$tool is missing (scripts/install-deps.sh installs it)"
  exit 1
fi

mapfile -t files < <(git ls-files -- src platform plugins config bench fuzz standins |
  grep -E '\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inc|ipp|tpp)$' |
  while read -r f; do head -n 5 "$f" | grep -q '@generated' || printf '%s\n' "$f"; done)
if [ "${#files[@]}" -eq 0 ]; then
  echo "no C++ files found"
  exit 1
fi

if ! output=$(printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P 4 "$tool" --dry-run --Werror 2>&1); then
  printf '%s\n' "$output" | grep -E '^[^ ].*: error:' | cut -d: -f1 | sort -u |
    sed 's/^/not formatted: /'
  echo "(run: $tool -i FILE)"
  exit 1
fi
echo "${#files[@]} C++ files formatted as .clang-format says"
