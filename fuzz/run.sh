#!/usr/bin/env bash
# The libFuzzer targets, built with clang in their own build folder (JOBS build jobs) and
# run from their committed corpus (fuzz/corpus/<target>, which keeps every input that
# ever broke a target). Targets may be named as arguments; all of them by default.
#
# By default the pass is repeatable: FUZZ_RUNS inputs per target (default 200000) with
# the fixed seed FUZZ_SEED (default 1), so one commit gives one answer on every machine.
# FUZZ_SECONDS=N runs each target for N seconds instead, with a random seed printed
# first (or FUZZ_SEED): a failure is replayed from its saved input, or by running again
# with that seed and FUZZ_RUNS set to the executed count printed for the target.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${FUZZ_BUILD:-build-fuzz}
SOURCE=${FUZZ_SOURCE:-.}
if [ "$#" -gt 0 ]; then TARGETS=("$@"); else TARGETS=(args asset_paths gattway_decode ipc_message); fi

if [ -n "${FUZZ_SECONDS:-}" ]; then
  SEED=${FUZZ_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
  LIMIT=(-max_total_time="$FUZZ_SECONDS")
  echo "fuzz: ${FUZZ_SECONDS}s per target, seed $SEED (replay: FUZZ_SEED=$SEED FUZZ_RUNS=<executed units> $0)"
else
  SEED=${FUZZ_SEED:-1}
  LIMIT=(-runs="${FUZZ_RUNS:-200000}")
  echo "fuzz: ${FUZZ_RUNS:-200000} runs per target, seed $SEED"
fi

cmake -S "$SOURCE" -B "$BUILD" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON -DVELMORA_UI_OUT="$PWD/out" \
  -DCMAKE_C_FLAGS="-fsanitize=address,fuzzer-no-link" -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link" >/dev/null
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target "${TARGETS[@]/#/fuzz_}"

mkdir -p "$BUILD/fuzz-artifacts"
for t in "${TARGETS[@]}"; do
  # New inputs go to a scratch folder so the committed corpus stays as it is.
  scratch=$(mktemp -d)
  log="$BUILD/fuzz-artifacts/$t.log"
  echo "fuzzing $t"
  set +e
  "$BUILD/fuzz/fuzz_$t" "${LIMIT[@]}" -seed="$SEED" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$BUILD/fuzz-artifacts/$t-" "$scratch" "fuzz/corpus/$t" >"$log" 2>&1
  status=$?
  set -e
  rm -rf "$scratch"
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log" >&2
    echo "fuzz_$t failed (status $status, seed $SEED); the input is under $BUILD/fuzz-artifacts/" \
      "(replay: $BUILD/fuzz/fuzz_$t FILE; keep it in fuzz/corpus/$t once mended)" >&2
    exit 1
  fi
done
