# The two commands of the README: `make run` and `make test`. Everything else serves them.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CONFIG     ?= Release
ARTEFACTS  := $(BUILD)/Calvetra_artefacts/$(CONFIG)
APP        := $(ARTEFACTS)/Standalone/Calvetra
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS  ?= 100000

.PHONY: all deps configure build run test unit stress tsan fuzz bench install package format clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(CONFIG) > /dev/null

build: configure
	@cmake --build $(BUILD) --parallel $(JOBS)

run: build
	@./scripts/run-app.sh "$(APP)" "$(BUILD)/tools/render/calvetra-render" "$(BUILD)/headless"

# CTest alone under a private X server; `test` runs it with the sanitizer and fuzz runs.
unit: build
	@./scripts/run-ctest.sh $(BUILD)

test: build
	@./scripts/run-all-tests.sh $(BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(JOBS) $(FUZZ_RUNS)

# The unit suite repeated under parallel load, to catch tests that depend on each other or on timing.
stress: build
	@./scripts/run-stress.sh $(BUILD)

tsan: deps
	@./scripts/run-sanitized.sh thread $(TSAN_BUILD) $(JOBS)

fuzz: deps
	@./scripts/run-fuzz.sh $(FUZZ_BUILD) $(JOBS) $(FUZZ_RUNS)

bench: build
	@./scripts/run-bench.sh $(BUILD)

# Formats the C++ lines changed since the merge base with main (FILES=... formats those files whole).
format:
	@./scripts/check-format.sh --fix $(FILES)

install: build
	@./scripts/install-user.sh "$(ARTEFACTS)" "$(BUILD)/tools/render/calvetra-render"

# The Windows x64 VST3 and app, cross-built with MinGW-w64, packed as a zip and an installer in
# $(BUILD_WINDOWS)/package. Never part of `build` or `test`.
BUILD_WINDOWS ?= build-windows

.PHONY: windows
windows:
	@./scripts/windows/build.sh $(BUILD_WINDOWS) $(JOBS)

# The Debian package and the portable archive in $(BUILD)/package, checked by lintian.
package: build
	@./scripts/make-package.sh $(BUILD) "$(ARTEFACTS)" $(BUILD)/package --lintian

clean:
	rm -rf $(BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)

# The Windows build proven under Wine against this Linux build: the VST3 in a Windows host program,
# the preset reader and the stand-alone app. Never part of `test`, which stays as fast as it was.
.PHONY: test-windows
test-windows: windows build
	@./scripts/run-windows-tests.sh $(BUILD) $(BUILD_WINDOWS)
