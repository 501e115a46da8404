#!/usr/bin/env bash
# A bounded fuzzing pass over the gattway argument decoders (FUZZ_SECONDS, default 30).
set -euo pipefail
cd "$(dirname "$0")/../../.."
BUILD=${FUZZ_BUILD:-build-fuzz-gattway}
cmake -S . -B "$BUILD" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DVELMORA_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link" >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target fuzz_gattway_decode
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$BUILD/fuzz-artifacts"
"$BUILD/fuzz/fuzz_gattway_decode" -max_total_time="${FUZZ_SECONDS:-30}" -timeout=10 -max_len=4096 \
  -artifact_prefix="$BUILD/fuzz-artifacts/gattway_decode-" "$scratch" plugins/gattway/fuzz/corpus
