# Entry points for a person and for CI:
#   make run    build the native programs and compile the bundled example
#   make test   install what is missing, build both trees, run every test
#   make build  build the native and the Windows trees
#   make format lay out every tracked .h and .cc file by .clang-format
JOBS ?= $(shell nproc)
NATIVE := build/native
ASAN := build/asan
WIN32 := build/win32
FUZZ := build/fuzz
FUZZ_SECONDS ?= 600
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)
CLANG_FORMAT ?= clang-format
SOURCES = git ls-files -z '*.h' '*.cc'

.PHONY: all build native asan win32 run test deps clean fuzz fuzz-build format format-check

all: build

deps:
	scripts/install-deps

win32:
	cmake -S . -B $(WIN32) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake
	cmake --build $(WIN32) -j $(JOBS)

native:
	cmake -S . -B $(NATIVE) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTAVRO_WIN32_BIN=$(CURDIR)/$(WIN32)/bin
	cmake --build $(NATIVE) -j $(JOBS)

asan:
	cmake -S . -B $(ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTAVRO_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)

# The libFuzzer targets (clang only): make fuzz FUZZ_SECONDS=600 runs each
# target that long, all at once; make test runs them briefly.
fuzz-build:
	cmake -S . -B $(FUZZ) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DTAVRO_FUZZ=ON
	cmake --build $(FUZZ) -j $(JOBS)

fuzz: deps fuzz-build
	tests/fuzz/run-fuzz $(FUZZ) $(FUZZ_SECONDS)

build: win32 native

run: deps native
	scripts/run-example

test: deps format-check win32 native asan fuzz-build
	cd $(NATIVE) && ctest --output-on-failure -j $(JOBS) --timeout 600
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS) --timeout 600 -LE wine
	tests/fuzz/run-fuzz $(FUZZ) 15

# The layout is clang-format 14's reading of .clang-format.
format:
	$(SOURCES) | xargs -0 $(CLANG_FORMAT) -i

format-check:
	@$(SOURCES) | xargs -0 $(CLANG_FORMAT) --dry-run --Werror || \
	  { echo "Files above are not laid out by .clang-format: run make format" >&2; exit 1; }

clean:
	rm -rf build
