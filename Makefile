# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
BUILD ?= build
RELEASE_BUILD ?= build-release
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The scripts the targets call build with as many jobs, and find the same folders.
export BUILD RELEASE_BUILD JOBS

TEST_STAGES := rules native ui live e2e fuzz

.PHONY: run test deps ui native release test-rules test-native test-ui test-live test-e2e test-fuzz bench clean

# A release build: no automation, no test commands, no settings from VELMORA_TEST_*.
run: deps ui release
	BUILD=$(RELEASE_BUILD) scripts/run.sh

# Every stage runs whatever the others did; the last line sums them up.
test: deps ui native release
	@MAKE="$(MAKE)" scripts/test-stages.sh $(TEST_STAGES)

deps:
	scripts/install-deps.sh

# Only when the interface's inputs changed (scripts/build-ui.sh): the asset table and the
# program are then left as they are.
ui:
	scripts/build-ui.sh

native:
	cmake -S . -B $(BUILD) -DVELMORA_TEST_BUILD=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

release:
	cmake -S . -B $(RELEASE_BUILD) -DVELMORA_TEST_BUILD=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target velmora release_tests

# The tree's own rules (room boundaries and the like): one script per rule in scripts/rules/.
test-rules:
	scripts/check-rules.sh

# The test build's tests, then the release build's own (both run even if one fails).
test-native:
	@status=0; \
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) || status=1; \
	ctest --test-dir $(RELEASE_BUILD) --output-on-failure -j $(JOBS) -R '^release\.' --no-tests=error || status=1; \
	exit $$status

test-ui:
	npx tsc -p ui/tsconfig.json --noEmit
	npx tsc -p e2e/tsconfig.json --noEmit
	npx vitest run --config ui/vitest.config.ts

# Against the real identity emulator and the cloud stand-in.
test-live:
	npx vitest run --config ui/vitest.live.config.ts

test-e2e:
	e2e/run.sh

# libFuzzer (clang) over the decoders, the asset paths and the page messages: a fixed seed and a
# bounded number of runs, so one commit gives one answer (FUZZ_SECONDS=N: a longer random pass).
test-fuzz:
	fuzz/run.sh

bench: deps ui native
	bench/run.sh

clean:
	rm -rf $(BUILD) $(RELEASE_BUILD) build-fuzz out
