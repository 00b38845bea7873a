# Thin wrapper over CMake + Ninja. `make run`, `make demo`, `make sandbox` and `make test` are all a
# newcomer needs.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_SEED ?= 0
SANITIZE_BUILD_DIR ?= build-sanitize
SANITIZE_CLANG_BUILD_DIR ?= build-sanitize-clang

.PHONY: all deps configure build run demo sandbox test bench fuzz sanitize sanitize-clang clean

all: build

deps:
	scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

# Settings given on the command line (make build CMAKE_FLAGS="-D...") reach an existing build
# folder too; CMake keeps them in its cache for later builds.
configure: $(BUILD_DIR)/build.ninja
ifneq ($(strip $(CMAKE_FLAGS)),)
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)
endif

build: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/brindlecourt

demo: build
	$(BUILD_DIR)/bin/brindlecourt brindlecourt:///demo

# The whole program over the tests' fakes of Google's services, with a test account; its state
# is kept in ~/.local/share/brindlecourt-sandbox (SANDBOX_ARGS=--reset starts clean).
SANDBOX_ARGS ?=
sandbox: build
	$(BUILD_DIR)/bin/brindle-sandbox $(SANDBOX_ARGS)

test: build
	scripts/run-tests $(BUILD_DIR)

bench: build
	scripts/run-bench $(BUILD_DIR)

# The fuzz targets need clang's libFuzzer, so they get a build folder of their own.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DBRINDLE_FUZZ=ON -DBRINDLE_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target fuzz_targets
	scripts/run-fuzz $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS) $(FUZZ_SEED)

# The whole suite under AddressSanitizer (leak checking on) and UndefinedBehaviorSanitizer, in a
# build folder of its own, built by g++ like the program that ships.
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
		-DBRINDLE_SANITIZE=ON -DBRINDLE_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)
	scripts/run-sanitized-tests $(SANITIZE_BUILD_DIR) $(JOBS)

# The same run built by clang (its checks differ: a few more undefined-behaviour checks, and the
# compiler of the fuzz build), in a folder of its own.
sanitize-clang: deps
	cmake -S . -B $(SANITIZE_CLANG_BUILD_DIR) -G Ninja -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DBRINDLE_SANITIZE=ON -DBRINDLE_BUILD_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_CLANG_BUILD_DIR) -j $(JOBS)
	scripts/run-sanitized-tests $(SANITIZE_CLANG_BUILD_DIR) $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_BUILD_DIR) $(SANITIZE_BUILD_DIR) $(SANITIZE_CLANG_BUILD_DIR)
