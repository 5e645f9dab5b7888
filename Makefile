# Front door: `make run` starts the program, `make test` builds and runs every test.
BUILD ?= build
# The books live outside the build folder so that no rebuild, `make clean` or fresh clone touches them.
DATA ?= $(HOME)/.local/share/ordanu
JOBS ?= $(shell nproc)
# Where `make install` puts the program; DESTDIR, when set, is put before it.
PREFIX ?= /usr/local
# The Debian release `make check-deb` installs the package into.
SUITE ?= $(shell . /etc/os-release 2>/dev/null && echo $$VERSION_CODENAME)
# Records of the ledger `make measure` runs the program on, and how many runs.
RECORDS ?= 1000000
RUNS ?= 3
# Seconds each fuzz driver runs in `make fuzz`.
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test install deb check-deb bench measure fuzz screens clean

all: build

deps:
	@bash scripts/install-deps.sh

# ccache, when present, makes rebuilds in other checkouts cheap.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@mkdir -p "$(DATA)"
	$(BUILD)/src/ordanu --home "$(DATA)"

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, built with dpkg-buildpackage and checked by lintian, in build-deb/.
deb:
	@bash scripts/install-deps.sh build-essential debhelper dpkg-dev lintian
	@bash scripts/build-deb.sh build-deb

# Installs the package into a fresh minimal Debian, starts it from its menu entry and removes it.
check-deb: deb
	@bash scripts/install-deps.sh debootstrap
	bash scripts/check-deb.sh build-deb/ordanu_*.deb $(SUITE)

bench: configure
	@bash scripts/install-deps.sh libbenchmark-dev
	@cmake -S . -B $(BUILD) -DORDANU_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@set -e; for b in $(BUILD)/bench/bench_*; do \
		if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b"; fi; \
	done

# The real program under Xvfb: peak memory after a query of every record, and the time to exit.
measure: configure
	@bash scripts/install-deps.sh libbenchmark-dev xvfb xdotool bc
	@cmake -S . -B $(BUILD) -DORDANU_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target ordanu make-ledger
	bash scripts/measure-program.sh $(BUILD) $(RECORDS) $(RUNS)

fuzz:
	@bash fuzz/run.sh $(FUZZ_SECONDS)

screens: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/tools/ordanu-screens $(BUILD)/screens

clean:
	rm -rf $(BUILD) build-fuzz build-deb
