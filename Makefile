# Entry points. `make run` builds and opens the window; `make test` builds and runs every test.
# A plain build needs only the build packages; the tests are configured into the same build folder
# (build/dev) by the targets that run them, after their tools are installed.
# Test groups (ctest labels): core, cli, style, slow, real-tools, ui, browser, window, install, package,
# clean-build. Run one group after `make test` (or `make test-build`) with, e.g.,
#   ctest --preset dev -L window
# `make package` builds the release and its Debian package, build/release/package/tunelift_<version>-<revision>_<arch>.deb.
.PHONY: run build test-build test test-core format bench soak fuzz package clean

run: build
	./build/dev/tunelift

build:
	scripts/bootstrap
	cmake --preset dev
	cmake --build --preset dev

# The development build with its tests, and every tool they use.
test-build:
	scripts/bootstrap --test
	cmake --preset dev -DTUNELIFT_TESTS=ON
	cmake --build --preset dev

test: test-build
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan
	ctest --preset dev

# The fast groups only, for the edit-compile-test loop.
test-core: test-build
	ctest --preset dev -L 'core|cli|style'

# Every tracked C++ file formatted in place as .clang-format says (the `style` test checks it).
format:
	scripts/format-cpp

# Each benchmark prints its goals as it ends; the run ends with all of them in one list.
bench: export TUNELIFT_BENCH_GOALS = $(CURDIR)/build/bench/goals.txt
bench:
	scripts/bootstrap --test
	cmake --preset release
	cmake --build --preset release
	rm -f build/bench/goals.txt
	python3 bench/startup/startup.py
	python3 bench/pipeline/pipeline.py
	python3 bench/pipeline/spotify_search.py
	python3 bench/pipeline/spotify_list.py
	python3 bench/close/close_bench.py
	./build/release/bench/verify_bench 500 5
	./build/release/bench/tagging_bench 4 9
	node bench/queue/queue_bench.mjs
	node bench/history/history_bench.mjs
	@echo; echo "Goals:"; cat build/bench/goals.txt

# Not a test, and not part of `make bench`: 200 jobs through the fake yt-dlp, 4 at once, with random
# cancellations, crashes, hangs and failures; prints its figures and fails when a check does.
soak:
	scripts/bootstrap --test
	cmake --preset release
	cmake --build --preset release --target soak_driver
	./build/release/bench/soak_driver

# libFuzzer targets (clang, ASan and UBSan) in build/fuzz: the regression inputs, then each target
# for FUZZ_SECONDS from a scratch copy of its seeds. Fails when a target crashes.
FUZZ_SECONDS ?= 60
fuzz:
	scripts/bootstrap --fuzz
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DTUNELIFT_FUZZ=ON -DTUNELIFT_WITH_HOST=OFF -DTUNELIFT_TESTS=OFF
	cmake --build build/fuzz --target fuzz_all
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run_fuzz.sh build/fuzz

package:
	scripts/bootstrap
	cmake --preset release
	cmake --build --preset release
	cpack --config build/release/CPackConfig.cmake -B build/release/package

clean:
	rm -rf build
