# The two everyday commands: `make run ARGS='...'` and `make test`.
BUILD ?= build
JOBS ?= 4
CMAKE_FLAGS ?=

.PHONY: all configure build run test bench fuzz sanitize install uninstall package clean windows windows-test windows-bench windows-package

# ctest fails when it finds no test: a build folder configured without
# GoogleTest holds none, and that must never pass for a green suite.
CTEST_ARGS ?=
CTEST = ctest --output-on-failure --no-tests=error -j $(JOBS) $(CTEST_ARGS) --test-dir

all: build

$(BUILD)/CMakeCache.txt:
	@tools/prepare-machine build
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > /dev/null

# Configures again, whatever the folder holds: a configure that ran before
# prepare-machine installed a tool (a `make run` before the first `make
# test`) remembers it as missing, and would keep its targets out for good.
configure:
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > /dev/null

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Builds the program alone, quietly, then runs it; its level is reported as
# what it is (a key is 1, a time-out 2, a found file 3), not as a failure.
run: $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) --target tolvar -j $(JOBS) > $(BUILD)/run-build.log 2>&1 || \
	  { cat $(BUILD)/run-build.log; exit 1; }
	@./$(BUILD)/tolvar $(ARGS); echo "tolvar ended with level $$?" >&2

# Ends with the tests that were skipped, each with its reason.
test:
	tools/prepare-machine test
	$(MAKE) configure
	$(MAKE) build
	@$(CTEST) $(BUILD) --output-junit Testing/results.xml; status=$$?; \
	  tools/skipped-tests $(BUILD)/Testing/results.xml; exit $$status

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite.
sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DTOLVAR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

BENCH_FLAGS = -DTOLVAR_BENCH=ON -DCMAKE_BUILD_TYPE=Release
bench:
	tools/prepare-machine bench
	$(MAKE) configure BUILD=build-bench CMAKE_FLAGS="$(BENCH_FLAGS)"
	$(MAKE) build BUILD=build-bench
	bench/run.sh build-bench

FUZZ_SECONDS ?= 60
FUZZ_FLAGS = -DTOLVAR_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
fuzz:
	tools/prepare-machine fuzz
	$(MAKE) configure BUILD=build-fuzz CMAKE_FLAGS="$(FUZZ_FLAGS)"
	$(MAKE) build BUILD=build-fuzz
	fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

# The Windows console program, cross-compiled: build-windows/tolvar.exe.
WINDOWS_BUILD ?= build-windows
windows:
	tools/prepare-machine windows
	@[ -f $(WINDOWS_BUILD)/CMakeCache.txt ] || \
	  cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake > /dev/null
	cmake --build $(WINDOWS_BUILD) --target tolvar -j $(JOBS)

# Its unit tests under Wine, then its scenarios in Wine's cmd, all in a Wine
# prefix that the run makes for itself.
windows-test:
	tools/prepare-machine windows-test
	$(MAKE) windows
	cmake $(WINDOWS_BUILD) > /dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	$(CTEST) $(WINDOWS_BUILD)

# Start-up and per-test cost of tolvar.exe under Wine beside the POSIX build.
windows-bench:
	tools/prepare-machine windows-bench
	$(MAKE) windows build
	tools/wine-prefix $(WINDOWS_BUILD)/wine
	WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wine /usr/bin/python3 bench/wine_cost.py $(BUILD)/tolvar $(WINDOWS_BUILD)/tolvar.exe

# Builds the program alone (its man page and changelog with it), not the
# tests, then installs it; DESTDIR=... stages it under another root.
# uninstall removes what install put there, by the lists install left in
# the build folder.
PREFIX ?= /usr/local
install: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target tolvar -j $(JOBS)
	tools/install-files install $(BUILD) $(PREFIX)

uninstall:
	tools/install-files uninstall $(BUILD)

# The Debian package, build/tolvar_<version>_<arch>.deb, checked by lintian.
package:
	tools/prepare-machine package
	$(MAKE) configure
	cmake --build $(BUILD) --target tolvar -j $(JOBS)
	cd $(BUILD) && cpack -G DEB > cpack.log || { cat cpack.log; exit 1; }
	lintian --fail-on error $(BUILD)/tolvar_*.deb
	@ls $(BUILD)/tolvar_*.deb

# The Windows zip, build-windows/tolvar-<version>-windows.zip: tolvar.exe
# and the README.
windows-package: windows
	cd $(WINDOWS_BUILD) && cpack -G ZIP > cpack.log || { cat cpack.log; exit 1; }
	@ls $(WINDOWS_BUILD)/tolvar-*-windows.zip

clean:
	rm -rf build build-sanitize build-bench build-fuzz build-windows
