# Two commands for a fresh machine:
#   make run    builds the game alone and starts it in this terminal
#   make test   builds everything and runs every test
# CI=true (as CI sets it) builds with warnings as errors.
PRESET ?= $(if $(filter true,$(CI)),ci,default)
# make run's build folder holds no test, so it needs none of their tools.
RUN_PRESET ?= run
SHELL := /bin/bash

.PHONY: run test build configure deps clean web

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

# ctest's lines fitted to the terminal; its exit status is kept. CTEST_ARGS
# passes options to ctest (-R web.keys, -LE web).
CTEST_ARGS ?=
test: build
	@set -o pipefail; ctest --preset $(PRESET) $(CTEST_ARGS) | scripts/fit-test-lines

clean:
	rm -rf build

# The page (build/web): the game in WebAssembly with the page around it, a
# folder for any static server (python3 -m http.server -d build/web serves it
# on http://127.0.0.1:8000/), built in build/wasm with Debian's emscripten,
# which finds its JavaScript parser among Debian's Node modules.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web:
	@scripts/ensure-deps web
	@$(WEB_ENV) emcmake cmake -S . -B build/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DMEMORILUX_PAGE_DIR=$(CURDIR)/build/web >/dev/null
	@$(WEB_ENV) cmake --build build/wasm
	@echo "The page is in build/web: python3 -m http.server -d build/web serves it on http://127.0.0.1:8000/"

# Benchmarks of the real program in a pseudo-terminal, printed as a table
# (docs/benchmarks.md). COMPARE=path/to/other/memorilux measures another build
# side by side; BENCH_ARGS passes options (--runs N, --idle-seconds S, --term T).
# Then the window's idle CPU and memory under Xvfb beside the terminal's
# start-up; BASELINE=path/to/terminal-only/memorilux checks the start-up bound
# against it; WINDOW_BENCH_ARGS passes --idle-seconds S, --startup-runs N.
# Last the page, as make web builds it, in headless Chromium (bench/web): what
# a first visit transfers, its first frame, its idle CPU, its one-second
# display; WEB_BENCH_ARGS passes --idle-seconds S,
# --idle-windows N, --navigations N, --plays N, --engines chromium,firefox,webkit.
# Then Lighthouse's mobile figures of the page and whether Chromium would
# install it (bench/web/lighthouse_bench.mjs).
.PHONY: bench
bench: deps web
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEMORILUX_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build/bench --target memorilux memorilux_window memorilux_bench memorilux_bench_checks memorilux_window_bench memorilux_linked_sdl
	@build/bench/bench/memorilux_bench_checks --gtest_brief=1 >/dev/null
	@build/bench/bench/memorilux_bench $(BENCH_ARGS) build/bench/memorilux $(COMPARE); \
	  status=$$?; \
	  build/bench/bench/memorilux_window_bench $(WINDOW_BENCH_ARGS) build/bench/memorilux $(BASELINE) || status=1; \
	  node --test-reporter=tap --test-reporter-destination=/dev/null bench/web/page_bench.mjs \
	    $(WEB_BENCH_ARGS) build/web || status=1; \
	  node bench/web/lighthouse_bench.mjs build/web || status=1; \
	  exit $$status

# The Debian package (build/deb/memorilux_VERSION-REVISION_ARCH.deb), installed
# files under /usr with the program in /usr/games; install it with
# `apt-get install ./build/deb/memorilux_*.deb`. Built as Debian builds its
# packages: dpkg-buildflags' flags with every hardening feature, the source
# folder mapped to "." in what the compiler writes, and every time in the
# package the last commit's (SOURCE_DATE_EPOCH, unless given), so the same
# sources give the same package wherever they are built. CPack takes the
# modes of its folders and of the package's own members from the umask.
DEB_BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
.PHONY: deb
deb:
	@MEMORILUX_NEED_PACKAGING=1 scripts/ensure-deps game
	@ldflags="$$($(DEB_BUILDFLAGS) LDFLAGS)"; \
	  cmake -S . -B build/deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DMEMORILUX_DEBIAN_LAYOUT=ON \
	    "-DCMAKE_CXX_FLAGS=$$($(DEB_BUILDFLAGS) CPPFLAGS) $$($(DEB_BUILDFLAGS) CXXFLAGS)" \
	    "-DCMAKE_EXE_LINKER_FLAGS=$$ldflags" "-DCMAKE_MODULE_LINKER_FLAGS=$$ldflags" \
	    "-DCMAKE_SHARED_LINKER_FLAGS=$$ldflags" >/dev/null
	@cmake --build build/deb
	@export SOURCE_DATE_EPOCH="$${SOURCE_DATE_EPOCH:-$$(git log -1 --format=%ct 2>/dev/null)}"; \
	  [ -n "$$SOURCE_DATE_EPOCH" ] || unset SOURCE_DATE_EPOCH; \
	  umask 022 && cd build/deb && cpack -G DEB
