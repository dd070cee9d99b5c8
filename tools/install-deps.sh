#!/usr/bin/env bash
# Makes sure the Debian packages the tests need are installed. As root it
# installs what is missing with apt-get; otherwise it prints the command to
# run and fails. Used by `make test`, `make sanitize` and .ci/run; with
# package names as arguments (other than "cross" and "deb") it checks those instead
# (`make web`: emscripten,
# `make web-test`: chromium too).
#   cmake g++ make libgtest-dev   build and unit tests
#   xboard fairymax xvfb xauth    the headless game under xboard
#   polyglot gnuchess-book        Polyglot test books, the default book, and
#                                 the game with the engine in UCI mode
#   man-db                        the install test renders the manual page
#   pychess                       the game through PyChess's engine driver
# With the argument "cross", the packages of the Windows and ARM64 builds
# (make windows, arm64, test-windows, test-arm64, games-windows and dist):
#   g++-mingw-w64-x86-64          the Windows engine (its posix-threads compiler)
#   wine wine64                   runs it and its unit tests
#   g++-aarch64-linux-gnu         the ARM64 engine
#   qemu-user                     runs it and its unit tests (qemu-aarch64)
#   file groff-base bsdextrautils xz-utils   the release archives and their test
# With the argument "deb", the packages of the Debian package (make deb,
# make deb ARCH=arm64, make deb-test, make dist):
#   debhelper dpkg-dev devscripts fakeroot   build it (dpkg-buildpackage)
#   lintian autopkgtest                      check it and run its tests
#   g++-aarch64-linux-gnu qemu-user          the arm64 package and its bench
set -euo pipefail

packages=(cmake g++ make libgtest-dev xboard fairymax xvfb xauth polyglot gnuchess-book man-db pychess)
if [ "${1:-}" = cross ]; then
  packages+=(g++-mingw-w64-x86-64 wine wine64 g++-aarch64-linux-gnu qemu-user file groff-base bsdextrautils xz-utils)
elif [ "${1:-}" = deb ]; then
  packages+=(debhelper dpkg-dev devscripts fakeroot lintian autopkgtest g++-aarch64-linux-gnu qemu-user)
elif [ $# -gt 0 ]; then
  packages=("$@")
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "install-deps: not a Debian system; make sure these are installed: ${packages[*]}" >&2
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "install-deps: the tests need these Debian packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
