# Thin wrapper around CMake.
#   make run       Release build, then start the engine in the console
#   make test      installs the Debian packages the tests need when missing
#                  (tools/install-deps.sh), Release build, then the whole suite
#   make sanitize  the same with AddressSanitizer and UBSan in build-san/
#   make tsan      ThreadSanitizer build in build-tsan/: the search tests and the
#                  process tests of the search on two threads; any race fails it
#   make debug     Debug build in build-debug/
#   make bench     Release build, then the short benchmark (last lines: nodes, nps)
#   make EXE=NAME  Release build of the engine alone, copied to ./NAME (the way
#                  distributed testers such as OpenBench build an engine)
#   make install   Release build, then install under PREFIX (and DESTDIR)
#   make uninstall removes what install put there
#   make fuzz      libFuzzer targets (clang, ASan+UBSan) in build-fuzz/, each run
#                  for FUZZ_SECONDS on its seed corpus in fuzz/corpus/
#   make soak      games across the configurations people use (UCI on 1 and 2
#                  threads, a level, MultiPV, Chess960, the book, Stockfish,
#                  pondering and the xboard protocol under xboard, the Windows
#                  build under wine) at short clocks; GAMES games (default 200),
#                  a table of results and forfeits, status 1 on any forfeit.
#                  Outside CI: it takes a while (about 15 s a game on average).
#   make web       the engine as WebAssembly (Debian's emscripten; a build with
#                  threads and a one-thread build) and the page of web/, put
#                  together in build-web/ with its npm packages (npm ci)
#   make web-serve serves build-web/ on http://localhost:$(WEB_PORT)/ with the
#                  headers that let the page use threads
#   make web-bench bench and perft of the WebAssembly build under node, checked
#                  against the native build's counts, with both speeds
#   make web-test  the page in headless Chromium (puppeteer-core): play,
#                  analysis, stop, take-back, FEN and PGN, a screenshot
#   make web-dist  the page alone as dist/quorvel-VERSION-web.zip
#
# Other platforms, cross-built here (each installs the packages it needs
# with tools/install-deps.sh cross):
#   make windows   Windows x86-64 (mingw-w64) in build-win/: quorvel.exe, self-
#                  contained, and its unit tests
#   make arm64     Linux ARM64 (static) in build-arm64/: quorvel and its unit tests
#   make test-windows  the unit tests under wine; every process test of the
#                  Linux build against quorvel.exe, started on Windows pipes as
#                  a Windows GUI starts it (gui-pipes.exe); bench and perft
#                  against the Linux build's counts
#   make test-arm64    the unit tests under qemu-aarch64; bench and perft
#   make games-windows quorvel.exe under wine plays a game under xboard against
#                  Fairy-Max, and a fastchess match against the Linux build
#                  (MATCH_GAMES games at 10+0.1, default 20)
#   make dist      release archives in dist/: Windows x86-64 (build-win/), Linux
#                  x86-64 (static, build-static/) and Linux ARM64; each is then
#                  unpacked and run by tests/dist/check-archives.sh; and the
#                  page (make web) as quorvel-VERSION-web.zip, and the Debian
#                  packages (make deb) for amd64 and arm64
#
# The Debian package (debian/; tools/install-deps.sh deb installs its tools):
#   make deb       dist/quorvel_VERSION_ARCH.deb for this machine, or with
#                  ARCH=arm64 cross-built, each checked with lintian
#   make deb-test  as root: builds this machine's package, installs it with
#                  apt-get, checks it (bench, manual, settings and book, xboard,
#                  autopkgtest), removes and purges it: no file may be left
JOBS ?= 2
PREFIX ?= /usr/local
DESTDIR ?=
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= fen moves epdop pgn book polyglot rc commands
EXE ?=
WEB_PORT ?= 8033

# The tests make tsan runs: the search's own and those that search on two threads.
TSAN_TESTS ?= ^(SearchTest|SearchLimitsTest|ThinkTest|HashTable|ThreadsTest|QuiesceFixture|UciThreadsProcess)\.

.PHONY: all release run test sanitize tsan debug bench fuzz clean deps install uninstall soak \
	web web-deps web-serve web-bench web-test web-dist \
	windows arm64 test-windows test-arm64 games-windows dist cross-deps deb deb-test

# The Windows engine as the process tests, the game and the match start it.
WINE_RUN = $(CURDIR)/tools/wine-run
WINDOWS_ENGINE = $(WINE_RUN) $(CURDIR)/build-win/gui-pipes.exe $(CURDIR)/build-win/quorvel.exe
# The suites of the process tests (tests/*/*process_test.cpp).
PROCESS_SUITES = $(shell sed -n 's/^TEST\(_F\)\{0,1\}.\([A-Za-z]*\),.*/\2/p' tests/*/*process_test.cpp | sort -u | paste -sd'|')
MATCH_GAMES ?= 20
GAMES ?= 200

all: release

# With EXE set only the engine is built (no tests) and copied to $(EXE).
release:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
ifeq ($(EXE),)
	cmake --build build -j $(JOBS)
else
	cmake --build build -j $(JOBS) --target quorvel
	cp build/quorvel $(EXE)
endif

run: release
	./build/quorvel

deps:
	tools/install-deps.sh

test: deps release
	cd build && ctest --output-on-failure -j $(JOBS)

bench: release
	./build/quorvel bench

# A race report of the engine (also of one started by a process test) ends
# that process; the reports land in build-tsan/tsan-reports/ and fail the run.
# One test at a time: the instrumented engine is slow enough as it is.
tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TSAN=ON
	cmake --build build-tsan -j $(JOBS)
	rm -rf build-tsan/tsan-reports && mkdir -p build-tsan/tsan-reports
	cd build-tsan && TSAN_OPTIONS="halt_on_error=1 log_path=$(CURDIR)/build-tsan/tsan-reports/race" \
	  ctest --output-on-failure -R '$(TSAN_TESTS)'
	@if ls build-tsan/tsan-reports/race* >/dev/null 2>&1; then cat build-tsan/tsan-reports/race*; exit 1; fi

debug:
	cmake -S . -B build-debug -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-debug -j $(JOBS)

sanitize: deps
	cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON
	cmake --build build-san -j $(JOBS)
	cd build-san && ctest --output-on-failure -j $(JOBS)

fuzz:
	cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=/usr/bin/clang++
	cmake --build build-fuzz -j $(JOBS)
	fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The WebAssembly builds take emscripten's tools from Debian; its JavaScript
# optimiser needs Debian's node modules (acorn) whichever node runs it.
EMCMAKE = NODE_PATH=/usr/share/nodejs emcmake cmake
EMBUILD = NODE_PATH=/usr/share/nodejs cmake --build

web-deps:
	tools/install-deps.sh emscripten
	@[ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund

web: web-deps
	$(EMCMAKE) -S . -B build-web/cmake-threads -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WEB_THREADS=ON
	$(EMBUILD) build-web/cmake-threads -j $(JOBS) --target quorvel
	$(EMCMAKE) -S . -B build-web/cmake-single -DCMAKE_BUILD_TYPE=Release -DQUORVEL_WEB_THREADS=OFF
	$(EMBUILD) build-web/cmake-single -j $(JOBS) --target quorvel
	tools/web-page.sh build-web

web-serve: web
	node web/serve.mjs --root build-web --port $(WEB_PORT)

web-bench: web release
	tools/web-bench.sh build/quorvel build-web

web-test: web
	tools/install-deps.sh chromium
	node --test tests/web/

web-dist: web
	tools/web-dist.sh dist

install: release
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The files cmake --install writes (CMakeLists.txt and tools/install-plugins.cmake).
INSTALLED = games/quorvel games/quorvel-user share/games/quorvel/Quorvel.rc \
	share/man/man6/quorvel.6 share/games/plugins/xboard/quorvel.eng share/games/plugins/uci/quorvel.eng

uninstall:
	cd "$(DESTDIR)$(PREFIX)" && rm -f $(INSTALLED)
	-rmdir "$(DESTDIR)$(PREFIX)/share/games/quorvel"

cross-deps:
	tools/install-deps.sh cross

windows: cross-deps
	cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build build-win -j $(JOBS)

arm64: cross-deps
	cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release
	cmake --build build-arm64 -j $(JOBS)

test-windows: windows release
	cd build-win && ctest --output-on-failure -j $(JOBS)
	tests/cross/wine-user-settings.sh
	cd build && QUORVEL_ENGINE="$(WINDOWS_ENGINE)" ctest --output-on-failure -j $(JOBS) -R '^($(PROCESS_SUITES))\.'
	tests/cross/counts.sh build/quorvel "$(WINE_RUN) build-win/quorvel.exe"

test-arm64: arm64 release
	cd build-arm64 && ctest --output-on-failure -j $(JOBS)
	tests/cross/counts.sh build/quorvel "qemu-aarch64 build-arm64/quorvel"

games-windows: windows release
	QUORVEL_ENGINE="$(WINE_RUN) $(CURDIR)/build-win/quorvel.exe" \
	  tests/xboard/xboard_game.sh build-win/quorvel.exe build-win/xboard-artefacts
	tests/cross/match.sh build/quorvel "$(WINE_RUN) build-win/quorvel.exe" $(MATCH_GAMES) build-win/match-artefacts

# The Windows build is made first when its cross compiler is there.
soak: release
	if command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1; then \
	  cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release && \
	  cmake --build build-win -j $(JOBS) --target quorvel; fi
	tools/soak.sh build/quorvel $(GAMES) build/soak

dist: cross-deps web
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

deb:
	tools/install-deps.sh deb
	JOBS=$(JOBS) tools/make-deb.sh $(ARCH) dist

deb-test:
	tools/install-deps.sh
	tools/install-deps.sh deb
	JOBS=$(JOBS) tools/make-deb.sh $(DEB_NATIVE) dist
	tests/deb/deb-test.sh dist/quorvel_$$(dpkg-parsechangelog -l debian/changelog -S Version)_$(DEB_NATIVE).deb

clean:
	rm -rf build build-debug build-san build-tsan build-fuzz build-web build-win build-arm64 build-static build-deb dist
