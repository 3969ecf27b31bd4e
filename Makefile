# Vantry Golf: `make play` builds and starts the game, `make test` builds and runs every test.
# Both install the Debian packages the project needs when some are missing. `make fuzz` builds
# the fuzz targets with clang and runs each for FUZZ_SECONDS (see docs/reliability.md).

JOBS ?= $(shell nproc)
PACKAGES := cmake ninja-build g++ pkg-config \
	libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
	libbox2d-dev nlohmann-json3-dev libsqlite3-dev \
	libgtest-dev libgmock-dev libbenchmark-dev \
	appstream desktop-file-utils openjdk-17-jdk-headless
# Debian's Android packaging tools and Android 10's framework resources, for android-check only.
ANDROID_PACKAGES := aapt apksigner zipalign android-framework-res openjdk-17-jdk-headless python3 file
# Only the fuzz build needs these (clang with libFuzzer and its sanitizer runtimes).
FUZZ_PACKAGES := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= 3
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
SAN_ENV := ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

PREFIX ?= /usr/local

.PHONY: play test deps android-deps android-check fuzz-deps fuzz install-missing release debug asan bench solve solve-themes storm soak install format clean perf size

play: release
	./build/release/vantry-golf $(ARGS)

test: debug asan
	cd build/debug && ctest --output-on-failure -j $(JOBS)
	cd build/asan && env $(SAN_ENV) ctest --output-on-failure -j $(JOBS)

bench: deps
	@[ -f build/bench/CMakeCache.txt ] || cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTRY_TESTS=OFF
	cmake --build build/bench -j $(JOBS) --target vantry_bench
	./build/bench/bench/vantry_bench $(ARGS)

# The course solver's full sweep in a release build: every hole under every wind speed, both
# shot controls, JOBS holes at a time; rewrites Settings/CourseWindows.json and the tables of
# docs/course.md. HOLE=<name> measures one hole and rewrites only its part.
solve: deps
	@[ -f build/solve/CMakeCache.txt ] || cmake -S . -B build/solve -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTRY_BENCH=OFF
	cmake --build build/solve -j $(JOBS) --target vantry_tests
	VANTRY_SOLVER_FULL=1 VANTRY_SOLVER_JOBS=$(JOBS) VANTRY_SOLVER_HOLE=$(HOLE) \
		./build/solve/tests/vantry_tests --gtest_filter='CourseSolverFull.*'

# The same sweep under each theme's ball physics (its ball material and gravity scale), JOBS
# (theme, hole) pairs at a time; rewrites Settings/ThemeWindows/ (the default theme's windows
# are Settings/CourseWindows.json) and the theme tables of docs/course.md, and fails when a
# hole keeps less than a 2 degree window under any theme and wind. THEME=<name>[,<name>...]
# measures only those themes.
solve-themes: deps
	@[ -f build/solve/CMakeCache.txt ] || cmake -S . -B build/solve -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTRY_BENCH=OFF
	cmake --build build/solve -j $(JOBS) --target vantry_tests
	VANTRY_SOLVER_THEMES=1 VANTRY_SOLVER_JOBS=$(JOBS) VANTRY_SOLVER_THEME=$(THEME) \
		./build/solve/tests/vantry_tests --gtest_filter='CourseSolverThemesFull.*'

# What the game costs beside a bare SDL program: start-up wall time, instructions and peak
# memory, and per screen and size the instructions, draw median, heap calls and pixels filled
# per frame (tools/perf/perf.py; RUNS, JOBS, SCREENS, SIZES, JSON as it says). Needs valgrind.
perf: PACKAGES += valgrind
perf: release
	cmake --build build/release -j $(JOBS) --target vantry-bare-sdl
	python3 tools/perf/perf.py build/release

# The package's size (stripped binary plus data) against its 4 MiB goal, failing over it, and
# what dominates it.
size: release
	tools/perf/size.sh build/release

# Kill storms: the preference store and the playing game each killed with SIGKILL at
# STORM_KILLS random moments (seeded by STORM_SEED), the store checked after every kill; then
# the disk filling up during play. As root, also a real full disk: a small tmpfs filled under a
# running game (tools/full_tmpfs.sh).
STORM_KILLS ?= 1000
STORM_SEED ?= 1
storm: debug
	VANTRY_STORM_KILLS=$(STORM_KILLS) VANTRY_STORM_SEED=$(STORM_SEED) ./build/debug/tests/vantry_tests \
		--gtest_filter='KillStorm.*:GameKillStorm.*:FullDiskDuringPlay.*'
	tools/full_tmpfs.sh build/debug/vantry-golf

# The long soak (tools/soak.sh): 10,000 autoplay holes in one release process not drawn, 1,000
# drawn at 1280x720 and 1,000 under the address sanitizer, side by side; HOLES, DRAWN_HOLES and
# ASAN_HOLES shorten them.
soak: release asan
	tools/soak.sh

# Installs only what is missing, so a second run is quick and quiet.
deps:
	@$(MAKE) --no-print-directory install-missing LIST="$(PACKAGES)"

fuzz-deps:
	@$(MAKE) --no-print-directory install-missing LIST="$(FUZZ_PACKAGES)"

android-deps:
	@$(MAKE) --no-print-directory install-missing LIST="$(ANDROID_PACKAGES)"

# The Android build's checks that run without an SDK or NDK (docs/android.md).
android-check: android-deps
	tools/android_check.sh

install-missing:
	@missing=$$(for p in $(LIST); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
		echo "Installing Debian packages:" $$missing; \
		$(SUDO) apt-get update && \
		$(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

# Every fuzz target (tests/fuzz) for FUZZ_SECONDS each, FUZZ_JOBS at a time, on its corpus in
# tests/fuzz/corpus/; FUZZ_TARGETS="mesh theme" runs only those. Crashes land in
# build/fuzz/fuzz-findings/<target>/, logs in build/fuzz/fuzz-logs/.
fuzz: deps fuzz-deps
	@[ -f build/fuzz/CMakeCache.txt ] || cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=clang++ -DVANTRY_FUZZ=ON -DVANTRY_TESTS=OFF -DVANTRY_BENCH=OFF
	cmake --build build/fuzz -j $(JOBS)
	tests/fuzz/run_fuzz.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

release: deps
	@[ -f build/release/CMakeCache.txt ] || cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTRY_TESTS=OFF -DVANTRY_BENCH=OFF
	cmake --build build/release -j $(JOBS) --target vantry-golf

debug: deps
	@[ -f build/debug/CMakeCache.txt ] || cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug
	cmake --build build/debug -j $(JOBS)

asan: deps
	@[ -f build/asan/CMakeCache.txt ] || cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTRY_SANITIZE=ON -DVANTRY_BENCH=OFF
	cmake --build build/asan -j $(JOBS)

# A release build installed under PREFIX (binary, data, desktop entry, metainfo, icons,
# licences); DESTDIR stages it for a package. Through sudo when the target cannot be written.
install: release
	@target="$(DESTDIR)$(PREFIX)"; while [ ! -d "$$target" ]; do target=$$(dirname "$$target"); done; \
	sudo=; [ -w "$$target" ] || sudo="$(SUDO)"; \
	$$sudo env DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"

format:
	find src tests bench tools -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
