# The two set-up commands: `make play` plays the game, `make test` builds and runs the tests.
BUILD ?= build
JOBS ?= $(shell nproc)
# CI builds treat warnings as errors.
WERROR ?= $(if $(CI),ON,OFF)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVO_WERROR=$(WERROR)

.PHONY: play test test-asan test-debug fuzz fuzz-ci deps configure build sim bench format clean

# Only what the window needs: the game, its resources, the service it starts for battles
# and the headless game that service runs as a bot opponent.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target selvo selvo-playd selvo-sim assets
	$(BUILD)/apps/desktop/selvo $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE long

# The game's and the engine's tests once more under AddressSanitizer and UBSan, in a build of
# their own. Leak reports are off: fontconfig keeps its caches for the life of the process.
# -O1 with line tables only, as the sanitizers advise: it builds in two thirds of the time.
test-asan: deps
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVO_SANITIZE=ON -DSELVO_WERROR=$(WERROR) \
	  -DSELVO_DESKTOP=OFF -DSELVO_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
	ASAN_OPTIONS=detect_leaks=0 cmake --build $(BUILD)-asan -j $(JOBS) --target assets game_tests ui_tests \
	  engine_tests
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS) -L 'game|ui|engine'

# The game tests in a Debug build: its assertions are on, and the pinned world hash shows
# that Release and Debug play the same game.
test-debug: deps
	cmake -S . -B $(BUILD)-debug -DCMAKE_BUILD_TYPE=Debug -DSELVO_WERROR=$(WERROR) -DSELVO_DESKTOP=OFF \
	  -DSELVO_BENCH=OFF
	cmake --build $(BUILD)-debug -j $(JOBS) --target assets game_tests
	cd $(BUILD)-debug && ctest --output-on-failure -j $(JOBS) -L game

# Every libFuzzer target (one per outside format) under ASan and UBSan, built with clang in a
# build of its own, then run FUZZ_SECONDS each, FUZZ_JOBS at a time; see fuzz/run.sh.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= $(JOBS)
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVO_FUZZ=ON \
	  -DSELVO_WERROR=$(WERROR) -DSELVO_TESTS=OFF -DSELVO_BENCH=OFF -DSELVO_DESKTOP=OFF
	ASAN_OPTIONS=detect_leaks=0 cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzzers
	fuzz/run.sh $(BUILD)-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The short run for CI: a few minutes in all on two cores, build included.
fuzz-ci:
	$(MAKE) fuzz FUZZ_SECONDS=15

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

sim: build
	$(BUILD)/apps/sim/selvo-sim $(ARGS)

bench: build
	$(BUILD)/bench/engine_frame
	$(BUILD)/bench/play_frame

format:
	find engine src apps tests bench tools -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs clang-format -i

clean:
	rm -rf $(BUILD)
