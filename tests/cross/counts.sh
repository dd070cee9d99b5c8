#!/usr/bin/env bash
# The counts of a cross-built engine run under an emulator (wine, qemu) must
# be the Linux build's: the short benchmark's node count (the bench
# signature) and perft from the start position, from a position full of
# castling, en passant and promotions, and from a Chess960 position.
#   counts.sh LINUX_ENGINE 'COMMAND OF THE OTHER ENGINE'
#   counts.sh build/quorvel 'tools/wine-run build-win/quorvel.exe'
# Prints the counts of both with the seconds each took, and fails on the
# first that differs.
set -u
# Paths made whole: the engines run in a folder of their own.
whole() { if [ -e "$1" ]; then realpath "$1"; else echo "$1"; fi; }
native=$(whole "$1")
other=()
for word in $2; do other+=("$(whole "$word")"); done
work=$(mktemp -d /tmp/quorvel-counts.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Each perft: the position ("startpos" or a FEN for setboard) and the depth.
perfts=(
  "startpos|5"
  "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1|4"
  "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9|4"
)

# counts ENGINE... : one line per count, "name value".
counts() {
  (
    cd "$work" || exit 1
    "$@" bench | awk '/^[0-9]+ nodes$/ { print "bench", $1 }'
    for p in "${perfts[@]}"; do
      fen=${p%|*} depth=${p#*|}
      {
        [ "$fen" = startpos ] || echo "setboard $fen"
        echo "perft $depth"
        echo quit
      } | "$@" | awk -v name="perft $depth ${fen%% *}" '/^perft [0-9]+: [0-9]+ nodes/ { print name ":", $3 }'
    done
  )
}

start=$SECONDS
counts "$native" >"$work/native.txt"
native_seconds=$((SECONDS - start))
start=$SECONDS
counts "${other[@]}" >"$work/other.txt"
other_seconds=$((SECONDS - start))
echo "native ($native_seconds s):"
sed 's/^/  /' "$work/native.txt"
echo "${other[*]} ($other_seconds s):"
sed 's/^/  /' "$work/other.txt"
if [ "$(wc -l <"$work/native.txt")" -ne 4 ]; then
  echo "the native engine did not give every count"
  exit 1
fi
if ! diff "$work/native.txt" "$work/other.txt" >/dev/null; then
  echo "the counts differ"
  exit 1
fi
echo "same counts"
