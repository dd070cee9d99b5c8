#!/usr/bin/env bash
# A soak run, outside CI: games across the configurations people use, each
# checked for forfeits (an illegal move, a loss on time, a stalled or
# crashed engine, a disconnect).
#   tools/soak.sh ENGINE GAMES ARTEFACT_DIR
#   tools/soak.sh build/quorvel 200 build/soak        (make soak GAMES=200)
# The games are shared out by weight among the configurations:
#   uci-1t        fastchess, the engine against itself, 2+0.02
#   uci-2t        Threads 2 against Threads 1, 2+0.02
#   uci-level     UCI_LimitStrength at UCI_Elo 1200 against itself at 1600, 2+0.02
#   uci-multipv   MultiPV 3 against MultiPV 1, 2+0.02
#   uci-960       Chess960 (UCI_Chess960), the engine against itself, 2+0.02
#   uci-stockfish against Stockfish at skill level 2 (Threads 1, Hash 16), 10+0.1
#   uci-book      the engine with its book (OwnBook on) against itself, 2+0.02
#   xboard-ponder the xboard protocol under xboard's match mode (Xvfb),
#                 both engines pondering, against Fairy-Max, 5+0.05
#   uci-ponder    the UCI engine through polyglot under xboard, pondering,
#                 against Fairy-Max, 5+0.05
#   wine-uci      the Windows build under wine against the Linux build,
#                 2+0.02 (when build-win/quorvel.exe is there)
# SOAK_ONLY="uci-1t uci-960" plays only the named configurations.
# It prints each configuration's games, results and forfeits, then a table;
# each faulty game's PGN goes to ARTEFACT_DIR/CONFIG/faults.pgn beside the
# engine's Quorvel.log and the runner's output. Exit status 1 on any forfeit
# (or a configuration that did not play its games).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
games=${2:-200}
artefacts=$(mkdir -p "$3" && realpath "$3")
# A copy of the engine: a rebuild during the run leaves it alone. It has no
# Quorvel.rc beside or above it: the default settings.
mkdir -p "$artefacts/bin"
cp -f "$1" "$artefacts/bin/quorvel"
engine=$artefacts/bin/quorvel
openings=$root/../shared/openings/balanced-300.epd
openings960=$root/../shared/openings/frc-200.epd
export PATH="$PATH:/usr/games"
start=$(date +%s)

for tool in fastchess; do
  command -v "$tool" >/dev/null 2>&1 || { echo "the soak needs $tool (../shared/tools/fastchess/build.sh)"; exit 1; }
done
[ -f "$openings" ] && [ -f "$openings960" ] || { echo "no openings at $openings / $openings960"; exit 1; }

# Weights: the share of the games each configuration plays.
configs="uci-1t:20 uci-2t:15 uci-level:10 uci-multipv:10 uci-960:15 uci-stockfish:8 uci-book:7 xboard-ponder:5 uci-ponder:5 wine-uci:5"
total_weight=0
for entry in $configs; do total_weight=$((total_weight + ${entry#*:})); done

summary=$artefacts/summary.txt
: >"$summary"
failed=0

# Games for a configuration of weight w: an even number (pairs with colours
# swapped), at least 2.
share() {
  local n=$((games * $1 / total_weight))
  n=$((n / 2 * 2))
  [ "$n" -lt 2 ] && n=2
  echo "$n"
}

# Counts the results and forfeits of a PGN file and writes the faulty games
# to faults.pgn beside it. Writes "games 1-0 draws 0-1 forfeits" to out. A
# loss on time counts when the engine lost it (an opponent out of time on
# a busy machine is no fault of the engine's); an illegal move, a crash, a
# stall or a disconnect counts whoever it was.
judge() {
  local pgn=$1 out=$2
  awk -v faults="$(dirname "$pgn")/faults.pgn" -v out="$out" '
    function flush() {
      if (game == "") return
      n++
      if (result == "1-0") w++; else if (result == "0-1") l++; else if (result == "1/2-1/2") d++; else bad = 1
      if (timeLoss) {
        loser = result == "1-0" ? black : white
        if (tolower(loser) ~ /quorvel/) bad = 1
      }
      if (bad) { f++; printf "%s\n", game > faults }
      game = ""; result = ""; white = ""; black = ""; bad = 0; timeLoss = 0
    }
    /^\[Event / { flush() }
    { game = game $0 "\n" }
    /^\[Result / { result = $2; gsub(/[]"]/, "", result) }
    /^\[White / { white = $0 }
    /^\[Black / { black = $0 }
    /^\[Termination "(illegal move|abandoned|stalled|disconnect|unterminated)/ { bad = 1 }
    /^\[Termination "time forfeit/ { timeLoss = 1 }
    /\{[^}]*(wins on time|loses on time|[Tt]ime forfeit)[^}]*\}/ { timeLoss = 1 }
    /\{[^}]*([Ii]llegal|[Cc]rash|disconnect|stall|[Ff]alse)[^}]*\}/ { bad = 1 }
    END { flush(); printf "%d %d %d %d %d\n", n, w, d, l, f > out }
  ' "$pgn"
}

# A fastchess match: NAME GAMES TC and the engines' fastchess arguments.
fastchess_match() {
  local name=$1 count=$2 tc=$3 book=$4
  shift 4
  local dir=$artefacts/$name
  rm -rf "$dir" && mkdir -p "$dir/first" "$dir/second"
  (
    cd "$dir" || exit 1
    timeout $((count * 60 + 300)) nice fastchess "$@" \
      -each tc="$tc" proto=uci \
      -openings file="$book" format=epd order=random \
      -rounds $((count / 2)) -games 2 -repeat -concurrency 1 -recover \
      -pgnout file="$dir/games.pgn" >"$dir/fastchess.out" 2>&1
  )
  local status=$?
  [ -f "$dir/games.pgn" ] || : >"$dir/games.pgn"
  judge "$dir/games.pgn" "$dir/counts"
  # A crash or a disconnect that left no game behind shows only in
  # fastchess's own output.
  local extra
  extra=$(awk '/^Player: / { player = $2 } /Crashed: [0-9]/ && player ~ /quorvel/ { n += $2 }
    /[Dd]isconnect|stalls/ { n++ } END { print n + 0 }' "$dir/fastchess.out")
  report "$name" "$count" "$status" "$extra"
}

# One line for the configuration; status and extra forfeits from the runner.
report() {
  local name=$1 wanted=$2 status=$3 extra=$4 dir=$artefacts/$1
  read -r n w d l f <"$dir/counts"
  [ "$f" -eq 0 ] && f=$extra
  local note=""
  [ "$status" -ne 0 ] && note="runner status $status"
  [ "$n" -lt "$wanted" ] && note="$note only $n of $wanted games"
  [ "$f" -gt 0 ] && note="$note forfeits: see $dir/faults.pgn"
  if [ "$f" -gt 0 ] || [ "$n" -lt "$wanted" ] || [ "$status" -ne 0 ]; then failed=1; fi
  printf '%-14s %6d %6d %6d %6d %9d  %s\n' "$name" "$n" "$w" "$d" "$l" "$f" "$note" | tee -a "$summary"
}

# An xboard match under Xvfb against Fairy-Max, pondering: NAME GAMES and
# the first engine's command (the engine binary, or polyglot for UCI).
xboard_match() {
  local name=$1 count=$2 protocol=$3 dir=$artefacts/$1
  rm -rf "$dir" && mkdir -p "$dir/engine" "$dir/home"
  for tool in xvfb-run xboard fairymax polyglot; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$name: needs $tool" | tee -a "$summary"
      failed=1
      return
    fi
  done
  printf 'hash 16\nresign 1000\n' >"$dir/engine/Quorvel.rc"
  local first=$engine
  [ "$protocol" = uci ] && first="polyglot -noini -log true -lf $dir/polyglot.log -ec $engine -ed $dir/engine"
  (
    cd "$dir" || exit 1
    HOME="$dir/home" timeout $((count * 120 + 300)) nice xvfb-run -a xboard \
      -fcp "$first" -fd "$dir/engine" -scp fairymax \
      -mg "$count" -tc 0:05 -inc 0.05 -sgf "$dir/games.pgn" \
      -debug -nameOfDebugFile "$dir/xboard.debug" \
      -xexit -saveSettingsOnExit false -ponder -autoCallFlag true \
      -testClaims true -popupMoveErrors false >"$dir/xboard.out" 2>&1
  )
  local status=$?
  [ -f "$dir/games.pgn" ] || : >"$dir/games.pgn"
  judge "$dir/games.pgn" "$dir/counts"
  local extra
  extra=$(grep -c -E 'Illegal move.*[Qq]uorvel|[Qq]uorvel.*(crash|exit)' "$dir/xboard.debug" 2>/dev/null)
  report "$name" "$count" "$status" "${extra:-0}"
}

printf '%-14s %6s %6s %6s %6s %9s\n' config games 1-0 draws 0-1 forfeits | tee -a "$summary"
for entry in $configs; do
  name=${entry%%:*}
  if [ -n "${SOAK_ONLY:-}" ] && ! [[ " $SOAK_ONLY " == *" $name "* ]]; then continue; fi
  count=$(share "${entry#*:}")
  first="cmd=$engine name=quorvel dir=$artefacts/$name/first"
  second="cmd=$engine name=quorvel-2 dir=$artefacts/$name/second"
  case $name in
    uci-1t)
      fastchess_match "$name" "$count" 2+0.02 "$openings" -engine $first -engine $second -each option.Hash=16 ;;
    uci-2t)
      fastchess_match "$name" "$count" 2+0.02 "$openings" -engine $first option.Threads=2 -engine $second \
        -each option.Hash=16 ;;
    uci-level)
      fastchess_match "$name" "$count" 2+0.02 "$openings" -engine $first option.UCI_LimitStrength=true \
        option.UCI_Elo=1200 -engine $second option.UCI_LimitStrength=true option.UCI_Elo=1600 -each option.Hash=16 ;;
    uci-multipv)
      fastchess_match "$name" "$count" 2+0.02 "$openings" -engine $first option.MultiPV=3 -engine $second \
        -each option.Hash=16 ;;
    uci-960)
      fastchess_match "$name" "$count" 2+0.02 "$openings960" -variant fischerandom -engine $first -engine $second \
        -each option.Hash=16 ;;
    uci-stockfish)
      if ! command -v stockfish >/dev/null 2>&1; then
        echo "$name: needs stockfish" | tee -a "$summary"
        failed=1
        continue
      fi
      mkdir -p "$artefacts/$name"
      fastchess_match "$name" "$count" 10+0.1 "$openings" -engine $first option.Hash=16 \
        -engine cmd="$(command -v stockfish)" name=stockfish dir="$artefacts/$name/second" \
        option.Hash=16 option.Threads=1 "option.Skill Level=2" ;;
    uci-book)
      fastchess_match "$name" "$count" 2+0.02 "$openings" -engine $first option.OwnBook=true \
        option.BookFile=/usr/share/games/gnuchess/book.bin -engine $second -each option.Hash=16 ;;
    xboard-ponder)
      xboard_match "$name" "$count" xboard ;;
    uci-ponder)
      xboard_match "$name" "$count" uci ;;
    wine-uci)
      exe=$root/build-win/quorvel.exe
      if [ ! -f "$exe" ] || ! command -v wine >/dev/null 2>&1; then
        echo "$name: no build-win/quorvel.exe or no wine (make windows first)" | tee -a "$summary"
        failed=1
        continue
      fi
      "$root/tools/wine-run" cmd /c exit >/dev/null 2>&1
      export WINEPREFIX=${WINEPREFIX:-$root/build-win/wineprefix} WINEDEBUG=-all
      fastchess_match "$name" "$count" 2+0.02 "$openings" -engine cmd="$(command -v wine)" args="$exe" \
        name=quorvel-windows dir="$artefacts/$name/first" -engine $second -each option.Hash=16 ;;
  esac
  # The engines' logs of the configuration stay with its games.
  for side in first second engine; do
    [ -f "$artefacts/$name/$side/Quorvel.log" ] && cp -f "$artefacts/$name/$side/Quorvel.log" \
      "$artefacts/$name/Quorvel-$side.log"
  done
done

elapsed=$(($(date +%s) - start))
echo "soak: $games games asked, $((elapsed / 60)) min $((elapsed % 60)) s; table in $summary" | tee -a "$summary"
if [ "$failed" -ne 0 ]; then
  echo "soak: FORFEIT or configuration not played (see above)"
  exit 1
fi
echo "soak: no forfeit"
