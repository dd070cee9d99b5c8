#!/usr/bin/env bash
# Installs the Debian package on this machine as a user would, checks it,
# then removes and purges it and fails on any file left behind. Needs root
# and a machine without the package installed; make deb-test runs it after
# make deb. The transcript goes to standard output.
#   tests/deb/deb-test.sh PACKAGE.deb
# The checks, with the package installed:
#   - apt-get pulls in the Recommends (gnuchess-book): shown on a copy of the
#     dpkg status without the book when the machine already has it;
#   - quorvel bench gives the signature; man 6 quorvel opens;
#   - the engine, started in an empty folder, reads the installed settings
#     and opens the book they name;
#   - xboard, on its first start after the install, lists the engine from
#     the plugin files (its saved engine list) and plays a game with it
#     against Fairy-Max through the listed command;
#   - the package's own tests (debian/tests) under autopkgtest.
# After apt-get remove and purge, the file lists of /usr, /etc, /opt and
# /var/games are those from before the install.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deb=$(readlink -f "$1")
export PATH="$PATH:/usr/games" DEBIAN_FRONTEND=noninteractive
apt=(apt-get -y -o DPkg::Lock::Timeout=600)
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
step() { echo; echo "### $*"; }
# The files of the run stay in build-deb/deb-test/ for diagnosis (the xboard
# settings and game, the autopkgtest log, the file lists).
work="$root/build-deb/deb-test"
rm -rf "$work"
mkdir -p "$work"

[ "$(id -u)" -eq 0 ] || { echo "deb-test: needs root (it installs and purges the package)"; exit 1; }
[ -f "$deb" ] || { echo "deb-test: no $1 (make deb builds it)"; exit 1; }
if dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q installed; then
  echo "deb-test: the package quorvel is installed already; purge it first (apt-get purge quorvel)"
  exit 1
fi
snapshot() { find /usr /etc /opt /var/games -xdev 2>/dev/null | LC_ALL=C sort; }
snapshot >"$work/before.txt"

step "apt-get install $(basename "$deb") (simulated without gnuchess-book)"
if dpkg-query -W -f='${Status}' gnuchess-book 2>/dev/null | grep -q 'ok installed'; then
  # A dpkg status without the book, as on a machine that never had it.
  awk -v RS= -v ORS='\n\n' '!/^Package: gnuchess-book\n/' /var/lib/dpkg/status >"$work/status"
  apt-get -s -o Dir::State::status="$work/status" install "$deb" 2>&1 | grep -E '^(Inst|Conf)' | tee "$work/simulated"
else
  "${apt[@]}" -s install "$deb" 2>&1 | grep -E '^(Inst|Conf)' | tee "$work/simulated"
fi
grep -q '^Inst gnuchess-book' "$work/simulated" || fail "apt-get would not install gnuchess-book with the package"

step "apt-get install $(basename "$deb")"
"${apt[@]}" install "$deb" 2>&1 | grep -v -E '^(N: Ignoring|\(Reading database)' | tr -d '\r'
dpkg-query -W -f='${Status}\n' quorvel | grep -qx 'install ok installed' || { fail "the package did not install"; exit 1; }
dpkg-query -W -f='${Status}\n' gnuchess-book | grep -qx 'install ok installed' || fail "gnuchess-book is not installed"
step "dpkg -L quorvel"
dpkg -L quorvel | tee "$work/files.txt"

step "quorvel bench"
(cd "$work" && quorvel bench 2>&1 | tail -2) | tee "$work/bench"
grep -qx '24848700 nodes' "$work/bench" || fail "bench did not give 24848700 nodes"

step "man 6 quorvel"
MANWIDTH=80 man 6 quorvel 2>"$work/man.err" | head -4 | tee "$work/man"
grep -q '^QUORVEL(6)' "$work/man" || fail "man 6 quorvel did not open the page"
[ -s "$work/man.err" ] && { cat "$work/man.err"; fail "man 6 quorvel warned"; }
MANWIDTH=80 man 6 quorvel-user 2>/dev/null | grep -q '^QUORVEL(6)' || fail "man 6 quorvel-user did not open the page"

step "quorvel in an empty folder: the installed settings and the book"
mkdir -p "$work/empty" "$work/home"
(cd "$work/empty" && printf 'xboard\nping 1\nquit\n' | HOME="$work/home" timeout 30 quorvel 2>&1 | grep -E '^# ?(Settings|book|Resign)|^pong') | tee "$work/start"
grep -qx '# Settings read from /usr/share/games/quorvel/Quorvel.rc' "$work/start" || fail "the installed settings were not read"
grep -q '^#book /usr/share/games/gnuchess/book.bin has [0-9]* Polyglot entries' "$work/start" || fail "the book was not opened"

step "xboard: the engine list after the install, and a game through the listed command"
mkdir -p "$work/xboard/home"
(cd "$work/xboard" && HOME="$work/xboard/home" timeout 300 xvfb-run -a xboard \
  -settingsFile "$work/xboard/xboardrc" -saveSettingsFile "$work/xboard/xboardrc" -saveSettingsOnExit true \
  -fcp /usr/games/quorvel-user -scp fairymax -mg 1 -tc 0:05 -mps 40 -xexit -popupMoveErrors false \
  -sgf "$work/xboard/game.pgn" >"$work/xboard/out" 2>&1) || fail "xboard exited with status $?"
sed -n '/^-firstChessProgramNames/,/^}/p' "$work/xboard/xboardrc" | tee "$work/xboard/engines"
grep -qx '/usr/games/quorvel-user' "$work/xboard/engines" || fail "xboard did not list the engine (xboard protocol)"
grep -qx '/usr/games/quorvel-user -fUCI' "$work/xboard/engines" || fail "xboard did not list the engine (UCI)"
grep -E '^\[(White|Black|Result) ' "$work/xboard/game.pgn"
grep -q '^\[White "Quorvel 2.26"\]' "$work/xboard/game.pgn" || fail "Quorvel did not play the game under xboard"
grep -q '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$work/xboard/game.pgn" || fail "the game under xboard has no result"
[ -f "$work/xboard/home/.quorvel/Quorvel.rc" ] || fail "quorvel-user did not make ~/.quorvel"

step "autopkgtest (null: on this machine)"
mkdir -p "$work/source"
cp -r "$root/debian" "$work/source/"
if autopkgtest -B "$deb" "$work/source/" -- null >"$work/autopkgtest.log" 2>&1; then
  sed -n '/@@@@ summary/,$p' "$work/autopkgtest.log" | grep -E '^[a-z]+ +(PASS|FAIL|SKIP)'
else
  tail -40 "$work/autopkgtest.log"
  fail "autopkgtest"
fi

step "apt-get remove quorvel"
"${apt[@]}" remove quorvel 2>&1 | grep -E '^(Removing|Purging|Package)'
dpkg-query -W -f='${Status}\n' quorvel 2>&1
step "apt-get purge quorvel"
# Without configuration files the removal leaves dpkg nothing to purge: apt
# then says it knows no such package.
"${apt[@]}" purge quorvel 2>&1 | grep -E '^(Removing|Purging|Package|E:)'
dpkg-query -W -f='${Status}\n' quorvel 2>&1 | head -1

step "files left behind"
left=0
while read -r file; do
  [ "$file" = /. ] && continue
  if [ -e "$file" ] && ! grep -qxF "$file" "$work/before.txt"; then echo "left: $file"; left=1; fi
done <"$work/files.txt"
ls /var/lib/dpkg/info/quorvel.* 2>/dev/null && left=1
snapshot >"$work/after.txt"
if ! diff "$work/before.txt" "$work/after.txt" >"$work/diff"; then
  cat "$work/diff"
  left=1
fi
[ $left -eq 0 ] && echo "none: /usr, /etc, /opt and /var/games hold the same $(wc -l <"$work/after.txt") paths as before the install"
[ $left -eq 0 ] || fail "files left behind (or changed) after the purge"

echo
if [ $failures -ne 0 ]; then echo "deb-test: $failures check(s) failed"; exit 1; fi
echo "deb-test: all checks passed"
