# Thin wrapper around CMake. `make help` lists the targets, one line each;
# doc/developing.md, doc/platforms.md, doc/browser.md and doc/install.md say
# more of each.
JOBS ?= 2
PREFIX ?= /usr/local
DESTDIR ?=
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= fen moves epdop pgn book polyglot rc commands
EXE ?=
WEB_PORT ?= 8033

# The tests make tsan runs: the search's own and those that search on two threads.
TSAN_TESTS ?= ^(SearchTest|SearchLimitsTest|ThinkTest|HashTable|ThreadsTest|QuiesceFixture|UciThreadsProcess)\.

.PHONY: all help release run test sanitize tsan debug bench fuzz clean deps install uninstall soak \
	web web-deps web-serve web-bench web-test web-dist \
	windows arm64 test-windows test-arm64 games-windows dist cross-deps deb deb-test

# The Windows engine as the process tests, the game and the match start it.
WINE_RUN = $(CURDIR)/tools/wine-run
WINDOWS_ENGINE = $(WINE_RUN) $(CURDIR)/build-win/gui-pipes.exe $(CURDIR)/build-win/quorvel.exe
# The suites of the process tests (tests/*/*process_test.cpp).
PROCESS_SUITES = $(shell sed -n 's/^TEST\(_F\)\{0,1\}.\([A-Za-z]*\),.*/\2/p' tests/*/*process_test.cpp | sort -u | paste -sd'|')
MATCH_GAMES ?= 20
GAMES ?= 200

all: release ## the default: release

help: ## this list
	@echo "Targets (make TARGET):"
	@sed -n 's/^\([a-z0-9-]*\):.*## \(.*\)/\1\t\2/p' $(firstword $(MAKEFILE_LIST)) | expand -t 16 | sed 's/^/  /'
	@echo "Settings (make TARGET NAME=VALUE): JOBS=$(JOBS) build jobs, PREFIX=$(PREFIX), DESTDIR,"
	@echo "  EXE=NAME, FUZZ_SECONDS=$(FUZZ_SECONDS), GAMES=$(GAMES), MATCH_GAMES=$(MATCH_GAMES), WEB_PORT=$(WEB_PORT), ARCH"

# With EXE set only the engine is built (no tests) and copied to $(EXE).
release: ## Release build in build/ (EXE=NAME: the engine alone, copied to ./NAME)
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
ifeq ($(EXE),)
	cmake --build build -j $(JOBS)
else
	cmake --build build -j $(JOBS) --target quorvel
	cp build/quorvel $(EXE)
endif

run: release ## Release build, then the engine in this console, reading ./Quorvel.rc
	./build/quorvel

deps: ## installs the Debian packages the tests need (as root; otherwise names them)
	tools/install-deps.sh

test: deps release ## installs what the tests need when it is missing, Release build, every test
	cd build && ctest --output-on-failure -j $(JOBS)

bench: release ## Release build, then the short benchmark (last lines: nodes, nps)
	./build/quorvel bench

# A race report of the engine (also of one started by a process test) ends
# that process; the reports land in build-tsan/tsan-reports/ and fail the run.
# One test at a time: the instrumented engine is slow enough as it is.
tsan: deps ## ThreadSanitizer build in build-tsan/: the tests that search on two threads; a race fails
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TSAN=ON
	cmake --build build-tsan -j $(JOBS)
	rm -rf build-tsan/tsan-reports && mkdir -p build-tsan/tsan-reports
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 log_path=$(CURDIR)/build-tsan/tsan-reports/race" \
	  ctest --output-on-failure -R '$(TSAN_TESTS)'
	@if ls build-tsan/tsan-reports/race* >/dev/null 2>&1; then cat build-tsan/tsan-reports/race*; exit 1; fi

debug: ## Debug build in build-debug/
	cmake -S . -B build-debug -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-debug -j $(JOBS)

sanitize: deps ## AddressSanitizer and UBSan build in build-san/, then every test
	cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON
	cmake --build build-san -j $(JOBS)
	cd build-san && ctest --output-on-failure -j $(JOBS)

fuzz: ## libFuzzer targets (clang) in build-fuzz/, FUZZ_SECONDS each on fuzz/corpus/
	cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=/usr/bin/clang++
	cmake --build build-fuzz -j $(JOBS)
	fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The WebAssembly builds take emscripten's tools from Debian; its JavaScript
# optimiser needs Debian's node modules (acorn) whichever node runs it.
EMCMAKE = NODE_PATH=/usr/share/nodejs emcmake cmake
EMBUILD = NODE_PATH=/usr/share/nodejs cmake --build

web-deps: ## Debian's emscripten and the page's npm packages (npm ci)
	tools/install-deps.sh emscripten
	@[ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund

web: web-deps ## the engine as WebAssembly (threads and one-thread builds) and its page in build-web/
	$(EMCMAKE) -S . -B build-web/cmake-threads -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WEB_THREADS=ON
	$(EMBUILD) build-web/cmake-threads -j $(JOBS) --target quorvel
	$(EMCMAKE) -S . -B build-web/cmake-single -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WEB_THREADS=OFF
	$(EMBUILD) build-web/cmake-single -j $(JOBS) --target quorvel
	tools/web-page.sh build-web

web-serve: web ## serves build-web/ on http://localhost:WEB_PORT/ with the headers for threads
	node web/serve.mjs --root build-web --port $(WEB_PORT)

web-bench: web release ## bench and perft of the WebAssembly builds under node against the native counts
	tools/web-bench.sh build/quorvel build-web

web-test: web ## the page in headless Chromium: play, analysis, stop, take-back, FEN, PGN, book
	tools/install-deps.sh chromium
	node --test tests/web/

web-dist: web ## the page alone as dist/quorvel-VERSION-web.zip
	tools/web-dist.sh dist

install: release ## Release build, then installed under PREFIX (and DESTDIR)
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The files cmake --install writes (CMakeLists.txt and tools/install-plugins.cmake).
INSTALLED = games/quorvel games/quorvel-user share/games/quorvel/Quorvel.rc \
	share/man/man6/quorvel.6 share/games/plugins/xboard/quorvel.eng share/games/plugins/uci/quorvel.eng

uninstall: ## removes what install put there
	cd "$(DESTDIR)$(PREFIX)" && rm -f $(INSTALLED)
	-rmdir "$(DESTDIR)$(PREFIX)/share/games/quorvel"

cross-deps: ## the cross compilers (mingw-w64, aarch64), wine and qemu
	tools/install-deps.sh cross

windows: cross-deps ## Windows x86-64 in build-win/: a self-contained quorvel.exe and its unit tests
	cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build build-win -j $(JOBS)

arm64: cross-deps ## Linux ARM64 (static) in build-arm64/: quorvel and its unit tests
	cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build build-arm64 -j $(JOBS)

# A test that fails under wine runs once more (its first output stays in
# the log): now and then a program started under wine ends at once with no
# output at all (a unit test after 0.01 s, an engine run after a few
# milliseconds), where the same test passes natively and under the
# sanitizers.
test-windows: windows release ## unit tests under wine, every process test against quorvel.exe, the counts
	cd build-win && ctest --output-on-failure --repeat until-pass:2 -j $(JOBS)
	tests/cross/wine-user-settings.sh
	cd build && QUORVEL_ENGINE="$(WINDOWS_ENGINE)" ctest --output-on-failure --repeat until-pass:2 -j $(JOBS) \
	  -R '^($(PROCESS_SUITES))\.'
	tests/cross/counts.sh build/quorvel "$(WINE_RUN) build-win/quorvel.exe"

test-arm64: arm64 release ## unit tests under qemu-aarch64, the counts
	cd build-arm64 && ctest --output-on-failure -j $(JOBS)
	tests/cross/counts.sh build/quorvel "qemu-aarch64 build-arm64/quorvel"

games-windows: windows release ## quorvel.exe under wine: a game under xboard, a match of MATCH_GAMES games
	QUORVEL_ENGINE="$(WINE_RUN) $(CURDIR)/build-win/quorvel.exe" \
	  tests/xboard/xboard_game.sh build-win/quorvel.exe build-win/xboard-artefacts
	tests/cross/match.sh build/quorvel "$(WINE_RUN) build-win/quorvel.exe" $(MATCH_GAMES) build-win/match-artefacts

# The Windows build is made first when its cross compiler is there.
soak: release ## GAMES games across the configurations people use; status 1 on any forfeit
	if command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1; then \
	  cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release && \
	  cmake --build build-win -j $(JOBS) --target quorvel; fi
	tools/soak.sh build/quorvel $(GAMES) build/soak

dist: cross-deps web ## every release archive and Debian package in dist/, each checked
	cmake -S . -B build-static -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS=-static
	cmake --build build-static -j $(JOBS) --target quorvel
	cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build build-win -j $(JOBS) --target quorvel
	cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build build-arm64 -j $(JOBS) --target quorvel
	tools/make-dist.sh dist
	tests/dist/check-archives.sh dist
	tools/web-dist.sh dist
	tools/install-deps.sh deb
	JOBS=$(JOBS) tools/make-deb.sh amd64 dist
	JOBS=$(JOBS) tools/make-deb.sh arm64 dist

# The Debian package; the architecture defaults to this machine's.
DEB_NATIVE = $(shell dpkg --print-architecture 2>/dev/null || echo amd64)
ARCH ?= $(DEB_NATIVE)

deb: ## dist/quorvel_VERSION_ARCH.deb (ARCH=arm64 cross-built), checked with lintian
	tools/install-deps.sh deb
	JOBS=$(JOBS) tools/make-deb.sh $(ARCH) dist

deb-test: ## as root: the package installed, checked, removed and purged
	tools/install-deps.sh
	tools/install-deps.sh deb
	JOBS=$(JOBS) tools/make-deb.sh $(DEB_NATIVE) dist
	tests/deb/deb-test.sh dist/quorvel_$$(dpkg-parsechangelog -l debian/changelog -S Version)_$(DEB_NATIVE).deb

clean: ## removes every build folder and dist/
	rm -rf build build-debug build-san build-tsan build-fuzz build-web build-win build-arm64 build-static build-deb dist
