# Front door: `make play` runs the game, `make test` runs every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_DIR ?= $(HOME)/.cache/ccache

.PHONY: all deps configure build play test bench tsan clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	    cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE); fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what the game needs: the program, data.win and the files packed beside it; no tests and no
# benchmarks stand between a fresh clone and the first window.
play: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target scrivlet gamedata
	cd $(BUILD_DIR) && ./scrivlet

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $$b; done

# The collector's stress tests under ThreadSanitizer, in a build folder of their own.
tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS=-fsanitize=thread \
	    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DSCRIVLET_BENCH=OFF
	cmake --build build-tsan -j $(JOBS) --target test_objectmodel
	TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/objectmodel/test_objectmodel --gtest_filter='GcStress.*'

clean:
	rm -rf $(BUILD_DIR)
