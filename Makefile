# Two commands do all set-up on a fresh Debian 12 machine:
#   make run    install what is missing, build, start the program
#   make test   install what is missing, build with the sanitizers, run every test
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja

.PHONY: deps run build test test-tsan bench fuzz clean

deps:
	@./scripts/install-deps.sh

build: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVELD_TESTS=OFF
	cmake --build build/release -j $(JOBS)

run: build
	./build/release/app/main/korveld $(ARGS)

# The tests run built with AddressSanitizer and UndefinedBehaviorSanitizer; the
# thread and link tests run once more under ThreadSanitizer.
test: deps
	cmake -S . -B build/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKORVELD_SANITIZE=ON -DKORVELD_BENCH=ON
	cmake --build build/asan -j $(JOBS)
	cd build/asan && QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure --timeout 600
	$(MAKE) test-tsan

test-tsan: deps
	cmake -S . -B build/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKORVELD_TSAN=ON -DKORVELD_BENCH=OFF -DKORVELD_GUI=OFF
	cmake --build build/tsan -j $(JOBS)
	cd build/tsan && if ctest -N -L threads | grep -q 'Total Tests: [1-9]'; then \
	  TSAN_OPTIONS=halt_on_error=1 ctest -j $(JOBS) -L threads --output-on-failure --timeout 600; \
	else echo "no thread tests"; fi

bench: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKORVELD_TESTS=OFF
	cmake --build build/release -j $(JOBS)
	@for b in build/release/bench/korveld_bench_*; do [ -f "$$b" ] && [ -x "$$b" ] && echo "== $$b" && "$$b"; done; true

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVELD_FUZZ=ON -DKORVELD_GUI=OFF
	cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build
