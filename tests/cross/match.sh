#!/usr/bin/env bash
# A fastchess match between the Linux engine and another build of it (the
# Windows engine under wine): GAMES games at 10 s + 0.1 s, from balanced
# openings with colours swapped, one game at a time, Hash 16 and one thread
# each. Every game must end by the rules or by fastchess's adjudication:
# no illegal move, no loss on time, no disconnect or stalled engine.
#   match.sh LINUX_ENGINE 'COMMAND OF THE OTHER ENGINE' GAMES ARTEFACT_DIR
#   match.sh build/quorvel 'tools/wine-run build-win/quorvel.exe' 20 build-win/match-artefacts
# A command that starts with tools/wine-run becomes cmd=wine with the .exe as
# its argument, in wine-run's prefix. The PGN and fastchess's output stay in
# the artefact folder.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
whole() { if [ -e "$1" ]; then realpath "$1"; else echo "$1"; fi; }
native=$(whole "$1")
other=()
for word in $2; do other+=("$(whole "$word")"); done
games=${3:-20}
artefacts=$(mkdir -p "$4" && realpath "$4")
openings=$root/../shared/openings/balanced-300.epd

if ! command -v fastchess >/dev/null 2>&1; then
  echo "the match needs fastchess (../shared/tools/fastchess/build.sh installs it)"
  exit 1
fi
[ -f "$openings" ] || { echo "no openings at $openings"; exit 1; }

if [ "$(basename "${other[0]}")" = wine-run ]; then
  # wine-run's prefix and quiet wine, made ready before the match.
  "${other[0]}" cmd /c exit >/dev/null 2>&1
  export WINEPREFIX=${WINEPREFIX:-$root/build-win/wineprefix} WINEDEBUG=-all
  other=("$(command -v wine)" "${other[@]:1}")
fi
args=""
[ ${#other[@]} -gt 1 ] && args="args=${other[*]:1}"

work=$(mktemp -d /tmp/quorvel-match.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/linux" "$work/other"
rm -f "$artefacts/match.pgn"
# Each engine in an empty folder of its own: no Quorvel.rc, no book.
# (fastchess keeps its state, config.json, in its working folder.)
cd "$work"
timeout $((games * 90 + 120)) fastchess \
  -engine cmd="$native" name=linux dir="$work/linux" \
  -engine cmd="${other[0]}" ${args:+"$args"} name=other dir="$work/other" \
  -each tc=10+0.1 proto=uci option.Hash=16 option.Threads=1 \
  -openings file="$openings" format=epd order=random \
  -rounds $((games / 2)) -games 2 -repeat -concurrency 1 \
  -pgnout file="$artefacts/match.pgn" >"$artefacts/fastchess.out" 2>&1
status=$?
tail -20 "$artefacts/fastchess.out"
if [ $status -ne 0 ]; then
  echo "fastchess exited with status $status (124: the match hung)"
  exit 1
fi
played=$(grep -c '^\[Result "\(1-0\|0-1\|1/2-1/2\)"\]' "$artefacts/match.pgn")
if [ "$played" -ne "$games" ]; then
  echo "$played of $games games were played to a result"
  exit 1
fi
# fastchess names a forfeit in the game's termination and in its output.
if grep -i -E '^\[Termination "(time forfeit|illegal move|abandoned|stalled|disconnect)' "$artefacts/match.pgn" \
    || grep -i -E 'illegal move|loses on time|disconnect|stalls|crash' "$artefacts/fastchess.out"; then
  echo "a game ended by a forfeit"
  exit 1
fi
echo "terminations:"
sed -n 's/^\[Termination "\(.*\)"\]/  \1/p' "$artefacts/match.pgn" | sort | uniq -c
echo "$played games, no forfeit"
