# Thin wrapper over CMake + Ninja. `make run` and `make test` are all a newcomer needs.
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 30

.PHONY: all deps configure build run demo test bench fuzz clean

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

test: build
	scripts/run-tests $(BUILD_DIR)

bench: build
	scripts/run-bench $(BUILD_DIR)

# The fuzz targets need clang's libFuzzer, so they get a build folder of their own.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DBRINDLE_FUZZ=ON -DBRINDLE_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target ipp_reply_fuzz dns_message_fuzz \
		escl_capabilities_fuzz native_frames_fuzz ocr_cache_entry_fuzz \
		pending_document_fuzz
	scripts/run-fuzz $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_BUILD_DIR)
