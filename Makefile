# Two commands for a fresh machine:
#   make run    builds the game and starts it in this terminal
#   make test   builds everything and runs every test
# CI=true (as CI sets it) builds with warnings as errors.
PRESET ?= $(if $(filter true,$(CI)),ci,default)
BUILD_DIR = build/$(PRESET)

.PHONY: run test build deps clean

deps:
	@scripts/ensure-deps

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET)

run: build
	@$(BUILD_DIR)/memorilux $(ARGS)

test: build
	@ctest --preset $(PRESET)

clean:
	rm -rf build
