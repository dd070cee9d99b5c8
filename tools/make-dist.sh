#!/usr/bin/env bash
# Packs the release archives into DIST (default dist/) from the Windows
# build (build-win/), the static Linux build (build-static/) and the ARM64
# build (build-arm64/); make dist makes the three, then runs this:
#   quorvel-VERSION-windows-x86-64.zip    quorvel.exe
#   quorvel-VERSION-linux-x86-64.tar.xz   quorvel
#   quorvel-VERSION-linux-arm64.tar.xz    quorvel (static)
# each in a folder quorvel-VERSION/ with the default settings Quorvel.rc (no
# book named: none ships), README.txt for users and the manual page as text,
# quorvel.txt. The Windows archive's text files end their lines in CR LF.
# The binaries are stripped. Nothing is downloaded.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(mkdir -p "${1:-$root/dist}" && cd "${1:-$root/dist}" && pwd)
version=$(sed -n 's/.*VERSION_TEXT = "Quorvel \([0-9.]*\)".*/\1/p' "$root/src/base/state.h")
[ -n "$version" ] || { echo "no version in src/base/state.h"; exit 1; }
stage=$(mktemp -d /tmp/quorvel-dist.XXXXXX)
trap 'rm -rf "$stage"' EXIT

# The shipped settings with the book line left out: the Debian book the
# repository's Quorvel.rc names is not part of an archive.
settings() {
  sed -e 's|^book /usr/share/games/gnuchess/book.bin$|#book /path/to/your/book.bin|' \
      -e "s|^\(#  *\)book. The default is the Polyglot book of Debian's package\$|\1book. No book ships with the engine: name one of your own,|" \
      -e 's|^\(#  *\)gnuchess-book; when the file is missing the engine says so and$|\1with its whole path; when the file is missing the engine says|' \
      -e 's|^\(#  *\)plays without a book\.$|\1so and plays without a book.|' \
      "$root/Quorvel.rc"
}
manual() { groff -t -man -Tascii -rLL=78n "$root/doc/quorvel.6" 2>/dev/null | col -bx; }
crlf() { sed 's/$/\r/'; }

# pack NAME BINARY STRIP README TEXT_FILTER FORMAT
pack() {
  local name=$1 binary=$2 strip=$3 readme=$4 filter=$5 format=$6
  local folder="$stage/$name/quorvel-$version" archive="$dist/quorvel-$version-$name"
  [ -f "$binary" ] || { echo "missing $binary (make dist builds it)"; exit 1; }
  mkdir -p "$folder"
  cp "$binary" "$folder/"
  "$strip" "$folder/$(basename "$binary")"
  settings | $filter >"$folder/Quorvel.rc"
  $filter <"$root/doc/$readme" >"$folder/README.txt"
  manual | $filter >"$folder/quorvel.txt"
  if [ "$format" = zip ]; then
    rm -f "$archive.zip"
    (cd "$stage/$name" && cmake -E tar cf "$archive.zip" --format=zip "quorvel-$version")
    echo "$archive.zip $(stat -c %s "$archive.zip") bytes"
  else
    rm -f "$archive.tar.xz"
    (cd "$stage/$name" && cmake -E tar cJf "$archive.tar.xz" "quorvel-$version")
    echo "$archive.tar.xz $(stat -c %s "$archive.tar.xz") bytes"
  fi
}

pack windows-x86-64 "$root/build-win/quorvel.exe" x86_64-w64-mingw32-strip readme-windows.txt crlf zip
pack linux-x86-64 "$root/build-static/quorvel" strip readme-linux.txt cat tar
pack linux-arm64 "$root/build-arm64/quorvel" aarch64-linux-gnu-strip readme-linux.txt cat tar
