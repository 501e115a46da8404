# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test deps ui native test-native test-ui test-e2e test-fuzz bench clean

run: deps ui native
	scripts/run.sh

test: deps ui native
	$(MAKE) --no-print-directory test-native test-ui test-e2e test-fuzz

deps:
	scripts/install-deps.sh

ui:
	npm run --silent build:ui

native:
	cmake -S . -B $(BUILD) -DVELMORA_TEST_BUILD=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test-native:
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-ui:
	npx tsc -p ui/tsconfig.json --noEmit
	npx tsc -p e2e/tsconfig.json --noEmit
	npx vitest run --config ui/vitest.config.ts
	npx vitest run --config ui/vitest.live.config.ts

test-e2e:
	e2e/run.sh

# A short bounded libFuzzer pass (clang) over the argument decoder and the asset paths.
test-fuzz:
	fuzz/run.sh

bench: deps ui native
	bench/run.sh

clean:
	rm -rf $(BUILD) out
