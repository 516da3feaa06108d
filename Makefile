# Tidemarrow: the two everyday commands.
#   make play   install what is missing, build, and start the game in a window
#   make test   install what is missing, build, and run every test of the build
#               (no display needed)
# and what CI runs:
#   make check  make test, then the sanitizer build and its tests, the short
#               soak, the fuzz targets, the Debian package, the Windows build
#               and the browser build
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The native build's configure line, for every target that builds in $(BUILD).
NATIVE_CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
# The game's version: the one line of VERSION (read by CMake and the packaging
# scripts too).
VERSION := $(shell cat VERSION)

.PHONY: play test check setup build check-layers check-format unit-tests asan-tests fuzz fuzz-short bench install clean
.PHONY: soak soak-short pacing

play: setup build
	cd $(BUILD) && ./tidemarrow

test: setup check-layers check-format unit-tests

# Everything CI runs. Each stage is a target of its own.
CHECK_STAGES = asan-tests soak-short fuzz-short deb-check cross-deps windows-check web-check
check: test
	@for stage in $(CHECK_STAGES); do \
	  echo "== make $$stage"; start=$$(date +%s); \
	  $(MAKE) --no-print-directory $$stage || exit 1; \
	  echo "== make $$stage: $$(( $$(date +%s) - start )) s"; \
	done

setup:
	@scripts/setup.sh

build:
	$(NATIVE_CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS)

check-layers:
	@scripts/check/layers.sh

check-format:
	@scripts/check/format.sh

# Two more tests at once than cores: two of them are window tests, which
# mostly wait on the game's real clock (tests/CMakeLists.txt).
unit-tests: build
	cd $(BUILD) && ctest --output-on-failure -j $$(( $(JOBS) + 2 ))

# The sanitizer build: -O2 as RelWithDebInfo, with -g1 (functions and line
# tables: what the sanitizers' reports name) instead of full debug information,
# which costs compile and link time. Its tree leaves out the window tests'
# helpers (tests/CMakeLists.txt): -LE window runs none of them.
ASAN_CMAKE = cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTM_SANITIZE=ON \
	  -DTM_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
asan-tests:
	$(ASAN_CMAKE)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) -LE window

fuzz:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTM_FUZZ=ON -DTM_TESTS=OFF -DTM_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target tm_fuzzers
	scripts/check/fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# CI's fuzz stage: every target for FUZZ_SHORT_SECONDS (the long runs are
# `make fuzz` with FUZZ_SECONDS=600; see docs/PERFORMANCE.md).
FUZZ_SHORT_SECONDS ?= 20
fuzz-short:
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SHORT_SECONDS)

# Every benchmark as a ratio to its floor measured in the same run (medians of
# BENCH_REPETITIONS runs); the JSON is kept for scripts/measure/perf_report.sh.
BENCH_REPETITIONS ?= 3
bench: build
	@mkdir -p $(BUILD)/figures
	scripts/measure/bench_ratios.py $(BUILD)/bench/tm_bench --repetitions $(BENCH_REPETITIONS) \
	  --json $(BUILD)/figures/bench.json

# The soak: SOAK_GAMES whole games in processes with random seeds and key
# scripts under the sanitizers, then SOAK_GAMES games in one process of the
# release build with its memory watched (tools/soak/soak.py). soak-short is
# the few-game version CI runs.
SOAK_GAMES ?= 1000
SOAK_SEED ?=
SOAK_ASAN = $(ASAN_CMAKE) && cmake --build $(ASAN_BUILD) -j $(JOBS) --target tidemarrow tm_assets tm_fonts
soak: build
	$(SOAK_ASAN)
	@mkdir -p $(BUILD)/figures
	nice -n 10 tools/soak/soak.py --game $(ASAN_BUILD)/tidemarrow --games $(SOAK_GAMES) \
	  $(if $(SOAK_SEED),--seed $(SOAK_SEED),) --keep $(BUILD)/soak-failures \
	  --json $(BUILD)/figures/soak.json
	nice -n 10 tools/soak/soak.py --game $(BUILD)/tidemarrow --long $(SOAK_GAMES) \
	  $(if $(SOAK_SEED),--seed $(SOAK_SEED),) --keep $(BUILD)/soak-failures \
	  --json $(BUILD)/figures/soak-long.json

soak-short: build
	$(SOAK_ASAN)
	tools/soak/soak.py --game $(ASAN_BUILD)/tidemarrow --games 6 --max-minutes 3 --seed 1 \
	  --keep $(BUILD)/soak-failures
	tools/soak/soak.py --game $(BUILD)/tidemarrow --long 20 --seed 1 --keep $(BUILD)/soak-failures

# Frame pacing in the real window under Xvfb over PACING_SECONDS of play.
PACING_SECONDS ?= 120
pacing: build
	@mkdir -p $(BUILD)/figures
	scripts/measure/pacing.sh $(BUILD)/tidemarrow $(PACING_SECONDS) $(BUILD)/figures/pacing.json

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX),)

# The Debian package (scripts/deb/, debian/): make deb builds
# $(BUILD)/tidemarrow_<version>_<arch>.deb; make deb-check is CI's check of it
# (lintian, install, play from the installed game, purge; root or sudo).
.PHONY: deb deb-check
deb:
	JOBS=$(JOBS) TM_DEB_DESTDIR=$(BUILD) scripts/deb/build.sh

deb-check:
	JOBS=$(JOBS) TM_DEB_DESTDIR=$(BUILD) scripts/deb/check.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) build-deb

# The pictures and sounds: generate them (espeak-ng speaks the radio calls),
# run their tests, and check that the demos still replay.
.PHONY: art-check
art-check: setup
	$(NATIVE_CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target tidemarrow tm_assets test_assets
	$(BUILD)/tests/test_assets
	cd $(BUILD) && ctest --output-on-failure -R demos_replay

# The Windows release, cross-built with Debian's mingw-w64 (README: Windows).
# `make windows` packs Tidemarrow-<version>-win64.zip; `make windows-check`
# (a stage of make check) also tests it under wine against the Linux build.
WIN_BUILD ?= build-win64
.PHONY: windows windows-check
windows:
	@scripts/windows/setup.sh
	$(NATIVE_CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target tidemarrow tm_assets tm_fonts tm_icon_files x_close
	deps=$$(scripts/deps/build_win_deps.sh) && \
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DTM_WIN_DEPS=$$deps -DTM_NATIVE_BUILD=$(abspath $(BUILD)) -DCMAKE_BUILD_TYPE=Release \
	  -DTM_TESTS=OFF -DTM_BENCH=OFF && \
	cmake --build $(WIN_BUILD) -j $(JOBS) && \
	scripts/windows/package.sh $(WIN_BUILD) $(BUILD) $$deps .

windows-check: windows
	tests/wine/wine_check.sh $(WIN_BUILD) $(BUILD) \
	  Tidemarrow-$(VERSION)-win64.zip

# Both cross builds' libraries at once, into the cache make windows and make
# web reuse: cold, they overlap well (much of the web's is configure checks,
# one core each).
.PHONY: cross-deps
cross-deps:
	@scripts/web/setup.sh
	@scripts/windows/setup.sh
	scripts/deps/build_web_deps.sh >/dev/null & web=$$!; \
	scripts/deps/build_win_deps.sh >/dev/null; win=$$?; \
	wait $$web && [ $$win -eq 0 ]

# The web version (build-web/: a folder of static files): make web builds it
# and packs it as Tidemarrow-<version>-web.zip here, make web-serve serves it
# on 127.0.0.1:$(WEB_PORT), make web-check builds it and tests it in the
# system's Chromium and Firefox (a stage of make check).
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
.PHONY: web web-serve web-check web-perf
web: setup
	@scripts/web/setup.sh
	$(NATIVE_CONFIGURE)
	cmake --build $(BUILD) -j $(JOBS) --target tidemarrow tm_assets tm_fonts tm_icon_files
	scripts/web/build.sh $(BUILD) $(WEB_BUILD) .

web-serve: web
	@echo "Tidemarrow: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD) $(WEB_PORT)

web-check: web
	@scripts/web/setup.sh --tests
	node web/tests/run.mjs --web $(WEB_BUILD) --native $(BUILD) --demos demos

# The web build's costs beside the native build's (build/figures/web.md, for
# scripts/measure/perf_report.sh).
web-perf: web
	@scripts/web/setup.sh --tests
	@mkdir -p $(BUILD)/figures
	node web/tests/perf.mjs --web $(WEB_BUILD) --native $(BUILD) --demos demos --out $(BUILD)/figures/web.md
