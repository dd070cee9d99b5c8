#!/bin/bash
# Side-by-side speed of two engine binaries on the same machine in one run:
# the first benchmark row (p1) up to the end of iteration DEPTH (default 8;
# 9 is the whole row) and perft 6 from the start position, old and new
# alternating, ROUNDS times (default 1), then the short benchmark ("quorvel
# bench") of each, old and new alternating as well.
#
#   tools/compare-speed.sh OLD_BINARY NEW_BINARY
#   ROUNDS=3 tools/compare-speed.sh build-old/quorvel build/quorvel
#
# The row's time is the time column (hundredths of a second since the search
# began) of the last thinking line of depth DEPTH or less whose node count
# both binaries print: older builds also printed each iteration's line a
# second time at its end, so the last lines of the two may differ while the
# search is the same.
#
# Prints nodes and seconds (for the short benchmark nodes per second) of
# every run with the host's load average (1 minute) read just before it,
# the speed ratio (old time / new time), the medians over the rounds with
# the new time as a share of the old, and whether the thinking lines of the benchmark row are the same
# apart from their time column. Each run starts in an empty directory, so no
# Quorvel.rc is read and the default hash size applies. Timings from a
# loaded host (a load near or above the number of processors) are not
# comparable with those from a quiet one.
set -u

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
  echo "usage: $0 OLD_BINARY NEW_BINARY" >&2
  exit 2
fi
OLD=$(realpath "$1")
NEW=$(realpath "$2")
ROUNDS=${ROUNDS:-1}
DEPTH=${DEPTH:-8}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The first row of "bench": its lines from the header up to the first
# thinking line deeper than DEPTH (or the row's "Elapsed time" line) go to
# $2; "quit" then ends the benchmark.
first_row() {
  local binary=$1 out=$2 dir line started=0 first
  dir=$(mktemp -d -p "$WORK")
  : >"$out"
  coproc ENGINE { cd "$dir" && exec "$binary"; }
  echo bench >&"${ENGINE[1]}"
  while IFS= read -r -t 7200 line <&"${ENGINE[0]}"; do
    [ "$line" = testpos1 ] && started=1
    [ $started = 1 ] || continue
    case $line in "Elapsed time"*) break ;; esac
    read -r first _ <<<"$line"
    [[ $first =~ ^[0-9]+$ ]] && [ "$first" -gt "$DEPTH" ] && break
    echo "$line" >>"$out"
  done
  echo quit >&"${ENGINE[1]}"
  wait "$ENGINE_PID" 2>/dev/null
}

# The largest node count of a thinking line that both rows print, and the
# seconds of the line with that count in one row.
common_nodes() {
  awk '$1 ~ /^[0-9]+$/ && NF >= 4 { if (FILENAME == ARGV[1]) seen[$4] = 1; else if ($4 in seen && $4 + 0 > n + 0) n = $4 }
       END { print n }' "$1" "$2"
}
row_seconds() { awk -v n="$2" '$1 ~ /^[0-9]+$/ && NF >= 4 && $4 == n { t = $3 } END { if (t != "") printf "%.2f", t / 100 }' "$1"; }
# The row with the time column of the thinking lines and the poll interval
# (derived from the start-up speed measurement) masked.
row_masked() {
  sed -E 's/pollnodes=[0-9]+/pollnodes=N/; s/^( *[0-9]+ +-?[0-9]+ +)[0-9]+/\1T/; s/ +/ /g; /^Elapsed time/d' "$1"
}

perft6() {
  local dir
  dir=$(mktemp -d -p "$WORK")
  (cd "$dir" && printf 'perft 6\nquit\n' | "$1") | awk '/^perft 6:/ { print $3, $5 }'
}

load() { cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo "?"; }
# Median of the numbers given as arguments.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Node count and nodes per second of the short benchmark.
short_bench() {
  local dir
  dir=$(mktemp -d -p "$WORK")
  (cd "$dir" && "$1" bench) | awk '/^[0-9]+ nodes$/ { n = $1 } /^[0-9]+ nps$/ { r = $1 } END { print n, r }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
nps() { awk -v n="$1" -v t="$2" 'BEGIN { if (t > 0) printf "%.0f", n / t; else print "-" }'; }

echo "old: $OLD"
echo "new: $NEW"
echo "host: $(nproc 2>/dev/null || echo ?) processors, load average $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null)"
same=yes
old_rows=() new_rows=() old_perfts=() new_perfts=()
for round in $(seq "$ROUNDS"); do
  lor=$(load); first_row "$OLD" "$WORK/old-row.txt"
  lnr=$(load); first_row "$NEW" "$WORK/new-row.txt"
  on=$(common_nodes "$WORK/old-row.txt" "$WORK/new-row.txt"); os=$(row_seconds "$WORK/old-row.txt" "$on")
  nn=$on; ns=$(row_seconds "$WORK/new-row.txt" "$nn")
  [ -n "$on" ] || same=no
  # Every line of the new row must be one of the old row's (the old one may
  # hold the repeated end-of-iteration lines besides).
  if ! grep -vxFf <(row_masked "$WORK/old-row.txt") <(row_masked "$WORK/new-row.txt") >"$WORK/row.diff"; then :; else
    same=no
    echo "round $round: thinking lines of the new row that the old one lacks:"
    head -20 "$WORK/row.diff"
  fi
  lop=$(load); read -r pon pos <<<"$(perft6 "$OLD")"
  lnp=$(load); read -r pnn pns <<<"$(perft6 "$NEW")"
  echo "round $round"
  printf '  bench row 1 (p1 depth %s)  old %11s nodes %8s s %9s nps   load %s\n' "$DEPTH" "$on" "$os" \
    "$(nps "$on" "$os")" "$lor"
  printf '                            new %11s nodes %8s s %9s nps   load %s   speed x%s\n' "$nn" "$ns" \
    "$(nps "$nn" "$ns")" "$lnr" "$(ratio "$os" "$ns")"
  printf '  perft 6 (start)           old %11s nodes %8s s %9s nps   load %s\n' "$pon" "$pos" \
    "$(nps "$pon" "$pos")" "$lop"
  printf '                            new %11s nodes %8s s %9s nps   load %s   speed x%s\n' "$pnn" "$pns" \
    "$(nps "$pnn" "$pns")" "$lnp" "$(ratio "$pos" "$pns")"
  [ "$on" = "$nn" ] || same=no
  [ "$pon" = "$pnn" ] || same=no
  old_rows+=("$os") new_rows+=("$ns") old_perfts+=("$pos") new_perfts+=("$pns")
done
old_shorts=() new_shorts=()
for round in $(seq "$ROUNDS"); do
  los=$(load); read -r sno sro <<<"$(short_bench "$OLD")"
  lns=$(load); read -r snn srn <<<"$(short_bench "$NEW")"
  printf '  short bench round %s      old %11s nodes %9s nps   load %s\n' "$round" "$sno" "$sro" "$los"
  printf '                            new %11s nodes %9s nps   load %s   speed x%s\n' "$snn" "$srn" "$lns" \
    "$(ratio "$srn" "$sro")"
  [ "$sno" = "$snn" ] || same=no
  old_shorts+=("$sro") new_shorts+=("$srn")
done
mor=$(median "${old_rows[@]}") mnr=$(median "${new_rows[@]}")
mop=$(median "${old_perfts[@]}") mnp=$(median "${new_perfts[@]}")
echo "median of $ROUNDS round(s), load average now $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null)"
printf '  bench row 1  old %8s s  new %8s s  new/old %s  speed x%s\n' "$mor" "$mnr" "$(ratio "$mnr" "$mor")" \
  "$(ratio "$mor" "$mnr")"
printf '  perft 6      old %8s s  new %8s s  new/old %s  speed x%s\n' "$mop" "$mnp" "$(ratio "$mnp" "$mop")" \
  "$(ratio "$mop" "$mnp")"
mos=$(median "${old_shorts[@]}") mns=$(median "${new_shorts[@]}")
printf '  short bench  old %8s nps  new %8s nps  speed x%s\n' "$mos" "$mns" "$(ratio "$mns" "$mos")"
echo "same node counts and thinking lines apart from times: $same"
[ $same = yes ]
