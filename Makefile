# Entry points: `make demo`, `make test`, `make bench`, `make deps`.
JOBS ?= $(shell nproc)
# Test folders `make test-asan` builds and runs (empty: all). Passed on every configure, since the
# build folder's cache would otherwise keep the last value given.
QV_TEST_FOLDERS ?=
CMAKE_GEN = -G Ninja
# Test folders whose code runs on more than one thread; they also run under ThreadSanitizer.
THREADED = engine;platform;net;standin;e2e

.PHONY: deps demo test test-asan test-tsan bench release format format-check check-layers clean

deps:
	@bash scripts/deps.sh

release: deps
	@cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF "-DQV_TEST_FOLDERS=" >/dev/null
	@cmake --build build/release -j $(JOBS)

# Two legs in one fresh home: the first launch makes a character, the relaunch starts with it. Each
# stops at its first failed step (exit code 3).
demo: release
	@rm -rf build/demo-home
	./build/release/app/quoravel --home build/demo-home --strict --transcript -
	./build/release/app/quoravel --home build/demo-home --strict --input data/demo/returning.txt --transcript -

test: deps test-asan test-tsan

test-asan:
	@cmake -S . -B build/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=address "-DQV_TEST_FOLDERS=$(QV_TEST_FOLDERS)" >/dev/null
	@cmake --build build/asan -j $(JOBS)
	@cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest -j $(JOBS) --output-on-failure --timeout 600

test-tsan:
	@cmake -S . -B build/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=thread "-DQV_TEST_FOLDERS=$(THREADED)" >/dev/null
	@cmake --build build/tsan -j $(JOBS)
	@cd build/tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest -j $(JOBS) --output-on-failure --timeout 600

bench: deps
	@cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON "-DQV_TEST_FOLDERS=" >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/qv_bench_*; do [ -x "$$b" ] && "$$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; done
	@bash bench/idle_zone.sh build/bench/app/quoravel

check-layers:
	@bash scripts/check_layers.sh

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails when a tracked source is not as clang-format (.clang-format) writes it.
format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
