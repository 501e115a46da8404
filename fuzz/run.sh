#!/usr/bin/env bash
# A short, bounded fuzzing pass: builds the libFuzzer targets with clang in their own
# build folder (JOBS build jobs) and runs each for FUZZ_SECONDS (default 15) from the seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${FUZZ_BUILD:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-15}
SOURCE=${FUZZ_SOURCE:-.}
TARGETS=(args asset_paths gattway_decode ipc_message)

cmake -S "$SOURCE" -B "$BUILD" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON -DVELMORA_UI_OUT="$PWD/out" \
  -DCMAKE_C_FLAGS="-fsanitize=address,fuzzer-no-link" -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link" >/dev/null
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target "${TARGETS[@]/#/fuzz_}"

mkdir -p "$BUILD/fuzz-artifacts"
for t in "${TARGETS[@]}"; do
  # New inputs go to a scratch folder so the committed seeds stay as they are.
  scratch=$(mktemp -d)
  log="$BUILD/fuzz-artifacts/$t.log"
  echo "fuzzing $t for ${SECONDS_EACH}s"
  set +e
  "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$BUILD/fuzz-artifacts/$t-" "$scratch" "fuzz/corpus/$t" >"$log" 2>&1
  status=$?
  set -e
  rm -rf "$scratch"
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz_$t failed (status $status); the input is under $BUILD/fuzz-artifacts/" >&2
    exit 1
  fi
done
