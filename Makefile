# One-command entry points. Each installs what is missing, configures and builds as needed.
BUILD_DIR    ?= build
ASAN_DIR     ?= build-sanitize
FUZZ_DIR     ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS         ?= $(shell nproc)
CMAKE_FLAGS  ?=
# Where a player starts: the launch scene, which loads the level (RUN_ARGS="--scene BigScene" jumps in).
RUN_ARGS     ?=
# Where `make install` puts the game: PREFIX/bin, PREFIX/share/gravemoor, the menu entry and icon.
PREFIX       ?= $(HOME)/.local

.PHONY: all build deps run test sanitize fuzz bench soak clean format check-format install

all: build

deps:
	@tools/install-deps.sh

$(BUILD_DIR)/build.ninja: | deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: deps $(BUILD_DIR)/build.ninja
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/gravemoor $(RUN_ARGS)

install: build
	@cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

test: build
	@cd $(BUILD_DIR) && ctest -j $(JOBS) --output-on-failure --timeout 300

sanitize: deps
	@# Line tables only (-g1): the sanitizers' reports name file and line, and the build is quicker.
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DGRAVEMOOR_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS) --target gravemoor gravemoor_tests  # benchmarks build with `make test`
	@cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest -j $(JOBS) --output-on-failure --timeout 600

# libFuzzer needs clang: a build of its own, every object instrumented, the gcc builds untouched. Without
# -Werror, so a warning only clang raises cannot stop the fuzzing. FUZZ_TARGETS picks some (fuzz/run).
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DGRAVEMOOR_FUZZ=ON -DGRAVEMOOR_WERROR=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	@FUZZ_DIR=$(FUZZ_DIR) FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run $(FUZZ_TARGETS)

bench: build
	./$(BUILD_DIR)/gravemoor_bench $(BENCH_ARGS)

# The bot's play of BigScene headless for SOAK_MINUTES of play at full speed, memory and the host's counts
# sampled; writes BUILD_DIR/soak/report.txt and fails when either climbs after the first minute (tools/soak).
SOAK_MINUTES ?= 30
soak: build
	@tools/soak --minutes $(SOAK_MINUTES) --build-dir $(BUILD_DIR)

# Code layout (.clang-format) and level layout (tools/format-level): `make format` writes both.
format: deps
	@tools/check-format --fix
	@tools/format-level >/dev/null

check-format: deps
	@tools/check-format

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
