# Two commands for a fresh machine:
#   make run    builds the game and starts it in this terminal
#   make test   builds everything and runs every test
PRESET ?= default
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
