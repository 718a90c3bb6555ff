# Front door: `make play` runs the game, `make test` runs every test.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_DIR ?= $(HOME)/.cache/ccache

.PHONY: all deps deps-play configure configure-play build play test bench tsan clean

all: build

# Everything the build, the tests, the benchmarks and the fuzz targets need.
deps:
	@scripts/install-deps.sh test

# Only what building and playing the game needs.
deps-play:
	@scripts/install-deps.sh play

# The whole build: the game, its tests and benchmarks. A folder that `make play` configured without
# them is configured again with them (and asked once more whether lld, which came with the test
# packages, can link).
configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ] || ! grep -q '^SCRIVLET_TESTS:BOOL=ON' $(BUILD_DIR)/CMakeCache.txt \
	    || ! grep -q '^SCRIVLET_BENCH:BOOL=ON' $(BUILD_DIR)/CMakeCache.txt; then \
	    cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DSCRIVLET_TESTS=ON -DSCRIVLET_BENCH=ON \
	        -USCRIVLET_HAVE_LLD; fi

# A new folder for the game alone: without the tests and benchmarks CMake asks for none of their
# packages. A folder configured already is kept as it is.
configure-play: deps-play
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	    cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DSCRIVLET_TESTS=OFF -DSCRIVLET_BENCH=OFF; fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what the game needs: the program, data.win and the files packed beside it; no tests and no
# benchmarks, nor their packages, stand between a fresh clone and the first window.
play: configure-play
	cmake --build $(BUILD_DIR) -j $(JOBS) --target scrivlet gamedata
	cd $(BUILD_DIR) && ./scrivlet

# An entry without a time limit of its own (the fuzz replays, the benchmarks' runs) ends at 600 s.
# One entry more than the jobs: the LAN programs spend their minutes waiting on the games' own pace
# over a link (a tenth of a processor), and the extra entry keeps the processors busy meanwhile.
TEST_JOBS ?= $(shell echo $$(($(JOBS) + 1)))
# A failed run ends with what each failed entry said, and their names once more.
test: build
	@rm -f $(BUILD_DIR)/Testing/Temporary/LastTestsFailed.log
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 600 \
	    || { cd $(CURDIR) && scripts/ctest-failures.sh $(BUILD_DIR); \
	         echo "Failed: $$(cut -d: -f2 $(BUILD_DIR)/Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')"; exit 1; }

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
