# The two everyday commands: `make run ARGS='...'` and `make test`.
BUILD ?= build
JOBS ?= 4
CMAKE_FLAGS ?=

.PHONY: all build run test bench fuzz sanitize install clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/tolvar $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite.
sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DTOLVAR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

bench:
	$(MAKE) build BUILD=build-bench CMAKE_FLAGS="-DTOLVAR_BENCH=ON -DCMAKE_BUILD_TYPE=Release"
	bench/run.sh build-bench

FUZZ_SECONDS ?= 60
fuzz:
	$(MAKE) build BUILD=build-fuzz CMAKE_FLAGS="-DTOLVAR_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++"
	fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-sanitize build-bench build-fuzz
