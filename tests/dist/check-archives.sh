#!/usr/bin/env bash
# Unpacks each release archive of DIST (default dist/) in an empty folder
# and runs its binary there, under wine or qemu-aarch64 where it needs one:
# the short benchmark gives the signature 24848700, a UCI handshake answers
# uciok, and in xboard mode the engine reads the shipped Quorvel.rc without
# a complaint and names no book. The archive holds the binary, Quorvel.rc,
# README.txt and quorvel.txt, the Windows one with CR LF line ends and a
# quorvel.exe that needs no DLL beside it, the Linux ones a static binary.
#   tests/dist/check-archives.sh [DIST]
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$(cd "${1:-$root/dist}" && pwd)
version=$(sed -n 's/.*VERSION_TEXT = "Quorvel \([0-9.]*\)".*/\1/p' "$root/src/base/state.h")
failures=0
fail() { echo "  FAILED: $*"; failures=$((failures + 1)); }

# check ARCHIVE BINARY RUNNER...
check() {
  local archive=$1 binary=$2
  shift 2
  local work folder
  work=$(mktemp -d /tmp/quorvel-archive.XXXXXX)
  echo "$(basename "$archive") ($(stat -c %s "$archive") bytes)"
  case "$archive" in
    *.zip) (cd "$work" && cmake -E tar xf "$archive") ;;
    *) tar -C "$work" -xJf "$archive" ;;
  esac
  folder="$work/quorvel-$version"
  for file in "$binary" Quorvel.rc README.txt quorvel.txt; do
    [ -s "$folder/$file" ] || fail "no $file"
  done
  if grep -q '^book ' "$folder/Quorvel.rc"; then fail "Quorvel.rc names a book"; fi
  case "$archive" in
    *.zip)
      for file in Quorvel.rc README.txt quorvel.txt; do
        [ "$(grep -c $'\r$' "$folder/$file")" -eq "$(wc -l <"$folder/$file")" ] || fail "$file has lines without CR LF"
      done
      local dlls
      dlls=$(x86_64-w64-mingw32-objdump -p "$folder/$binary" | sed -n 's/.*DLL Name: //p' | tr 'A-Z' 'a-z' |
        grep -v -x -E 'kernel32.dll|msvcrt.dll|user32.dll|advapi32.dll|ws2_32.dll|shell32.dll')
      [ -z "$dlls" ] || fail "quorvel.exe needs $dlls"
      ;;
    *)
      grep -q $'\r' "$folder/README.txt" && fail "README.txt has CR LF"
      file "$folder/$binary" | grep -q "statically linked" || fail "$binary is not static"
      ;;
  esac
  # Started in the unpacked folder, as a GUI is told to start it.
  local bench uci xboard
  bench=$(cd "$folder" && "$@" "./$binary" bench 2>&1 | sed -n 's/^\([0-9]*\) nodes$/\1/p')
  [ "$bench" = 24848700 ] && echo "  bench: $bench nodes" || fail "bench gave '$bench'"
  uci=$(cd "$folder" && printf 'uci\nisready\nquit\n' | "$@" "./$binary" 2>&1)
  if grep -qx uciok <<<"$uci" && grep -qx readyok <<<"$uci"; then echo "  uci: uciok, readyok"; else
    fail "no uciok: $(head -3 <<<"$uci")"
  fi
  xboard=$(cd "$folder" && printf 'xboard\nquit\n' | "$@" "./$binary" 2>&1)
  grep -q '^# Settings read from \.[/\\]Quorvel\.rc' <<<"$xboard" || fail "the shipped Quorvel.rc was not read"
  if grep -i -E 'error|book|cannot' <<<"$xboard"; then fail "complaints at start-up"; fi
  rm -rf "$work"
}

check "$dist/quorvel-$version-windows-x86-64.zip" quorvel.exe "$root/tools/wine-run"
check "$dist/quorvel-$version-linux-x86-64.tar.xz" quorvel env
check "$dist/quorvel-$version-linux-arm64.tar.xz" quorvel qemu-aarch64
if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "every archive unpacks and runs"
