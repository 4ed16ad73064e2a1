# Two commands for a fresh machine:
#   make run    builds the game alone and starts it in this terminal
#   make test   builds everything and runs every test
# CI=true (as CI sets it) builds with warnings as errors.
PRESET ?= $(if $(filter true,$(CI)),ci,default)
# make run's build folder holds no test, so it needs none of their tools.
RUN_PRESET ?= run
SHELL := /bin/bash

.PHONY: run test build configure deps clean

deps:
	@scripts/ensure-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run:
	@scripts/ensure-deps game
	@cmake --preset $(RUN_PRESET) >/dev/null
	@cmake --build --preset $(RUN_PRESET) --target memorilux
	@build/$(RUN_PRESET)/memorilux $(ARGS)

# ctest's lines fitted to the terminal; its exit status is kept.
test: build
	@set -o pipefail; ctest --preset $(PRESET) | scripts/fit-test-lines

clean:
	rm -rf build

# Benchmarks of the real program in a pseudo-terminal, printed as a table
# (docs/benchmarks.md). COMPARE=path/to/other/memorilux measures another build
# side by side; BENCH_ARGS passes options (--runs N, --idle-seconds S, --term T).
# Then the window's idle CPU and memory under Xvfb beside the terminal's
# start-up; BASELINE=path/to/terminal-only/memorilux checks the start-up bound
# against it; WINDOW_BENCH_ARGS passes --idle-seconds S, --startup-runs N.
.PHONY: bench
bench: deps
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEMORILUX_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build/bench --target memorilux memorilux_window memorilux_bench memorilux_bench_checks memorilux_window_bench memorilux_linked_sdl
	@build/bench/bench/memorilux_bench_checks --gtest_brief=1 >/dev/null
	@build/bench/bench/memorilux_bench $(BENCH_ARGS) build/bench/memorilux $(COMPARE); \
	  status=$$?; \
	  build/bench/bench/memorilux_window_bench $(WINDOW_BENCH_ARGS) build/bench/memorilux $(BASELINE) || status=1; \
	  exit $$status

# The Debian package (build/deb/memorilux_VERSION_ARCH.deb), installed files
# under /usr with the program in /usr/games; install it with
# `apt-get install ./build/deb/memorilux_*.deb`.
.PHONY: deb
deb:
	@MEMORILUX_NEED_PACKAGING=1 scripts/ensure-deps game
	@cmake -S . -B build/deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build/deb
	@cd build/deb && cpack -G DEB
