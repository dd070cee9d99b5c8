#!/bin/bash
# Time to a depth on the first benchmark position at 1 and at N threads:
# RUNS runs of each (alternating), each a fresh engine in an empty folder
# (default 64 MB table), timed from "go depth" to "bestmove" (the end of the
# iteration of that depth: its last thinking line is the last new best, which
# can come long before), then the medians, their ratio and the host's load
# average (1 minute) before each run.
#
#   tools/time-to-depth.sh BINARY [THREADS [DEPTH [RUNS]]]   (defaults 2, 9, 5)
set -u
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 BINARY [THREADS [DEPTH [RUNS]]]" >&2
  exit 2
fi
BINARY=$(realpath "$1")
THREADS=${2:-2}
DEPTH=${3:-9}
RUNS=${4:-5}
FEN="rnbqkb1r/pppp1ppp/5n2/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Milliseconds from "go depth" to "bestmove" in one run.
one_run() {
  local threads=$1 line start end
  coproc ENGINE { cd "$WORK" && exec "$BINARY"; }
  printf 'uci\nsetoption name Threads value %s\nisready\n' "$threads" >&"${ENGINE[1]}"
  while IFS= read -r -t 60 line <&"${ENGINE[0]}"; do [[ $line == readyok ]] && break; done
  start=$(date +%s%N)
  printf 'position fen %s\ngo depth %s\n' "$FEN" "$DEPTH" >&"${ENGINE[1]}"
  while IFS= read -r -t 600 line <&"${ENGINE[0]}"; do
    [[ $line == bestmove* ]] && break
  done
  end=$(date +%s%N)
  echo quit >&"${ENGINE[1]}"
  wait "$ENGINE_PID" 2>/dev/null
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$WORK/one" ; : >"$WORK/many"
for ((run = 1; run <= RUNS; run++)); do
  for threads in 1 "$THREADS"; do
    load=$(cut -d' ' -f1 /proc/loadavg)
    ms=$(one_run "$threads")
    echo "run $run threads $threads: depth $DEPTH in $ms ms (load $load)"
    if [ "$threads" = 1 ]; then echo "$ms" >>"$WORK/one"; else echo "$ms" >>"$WORK/many"; fi
  done
done
m1=$(median <"$WORK/one")
mn=$(median <"$WORK/many")
echo "median 1 thread: $m1 ms; median $THREADS threads: $mn ms; ratio $(awk -v a="$m1" -v b="$mn" 'BEGIN { printf "%.2f", (a > 0 ? b / a : 0) }'), speed-up $(awk -v a="$m1" -v b="$mn" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'); load now $(cut -d' ' -f1 /proc/loadavg)"
