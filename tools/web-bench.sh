#!/usr/bin/env bash
# The WebAssembly build against the native one, under node:
#   tools/web-bench.sh NATIVE_BINARY WEB_FOLDER
# runs the short benchmark in both (its node count is the engine's
# signature and must be the same) and shows both speeds side by side, then
# compares perft counts of both builds on a few positions. The one-thread
# build (Asyncify) is benched too: its poll hands the thread back to the
# message loop, which costs a little speed.
set -euo pipefail
native=$1
web=$2
signature=24848700

bench() {
  local out
  out=$("$@" bench 2>&1 | tr -d '\r')
  local count speed
  count=$(printf '%s\n' "$out" | sed -n 's/^\([0-9]*\) nodes$/\1/p' | tail -1)
  speed=$(printf '%s\n' "$out" | sed -n 's/^\([0-9]*\) nps$/\1/p' | tail -1)
  echo "$count $speed"
}

read -r nativeCount nativeSpeed < <(bench "$native")
read -r threadsCount threadsSpeed < <(bench node "$web/quorvel-threads.js")
read -r singleCount singleSpeed < <(bench node "$web/quorvel-single.js")
printf '%-44s %10s %12s %7s\n' build nodes nps ratio
printf '%-44s %10s %12s %7s\n' "native ($native)" "$nativeCount" "$nativeSpeed" 1.00
for row in "threads (quorvel-threads.js):$threadsCount:$threadsSpeed" "one thread (quorvel-single.js):$singleCount:$singleSpeed"; do
  IFS=: read -r name count speed <<<"$row"
  printf '%-44s %10s %12s %7s\n' "WebAssembly $name" "$count" "$speed" \
    "$(awk -v a="$speed" -v b="$nativeSpeed" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
done
status=0
for count in "$nativeCount" "$threadsCount" "$singleCount"; do
  if [ "$count" != "$signature" ]; then
    echo "web-bench: a bench counted $count nodes, not $signature" >&2
    status=1
  fi
done

# Perft: the start position, the middle-game position with every kind of
# move, en passant and promotions, and a Chess960 position.
perft() {
  printf 'setboard %s\nperft %s\nquit\n' "$2" "$3" | "${@:4}" "$1" 2>&1 | sed -n 's/^perft [0-9]*: \([0-9]*\) nodes.*/\1/p'
}
while IFS='|' read -r fen depth; do
  want=$(perft "$native" "$fen" "$depth")
  for script in quorvel-threads.js quorvel-single.js; do
    got=$(perft "$web/$script" "$fen" "$depth" node)
    if [ -z "$want" ] || [ "$got" != "$want" ]; then
      echo "web-bench: perft $depth of $fen: native $want, $script $got" >&2
      status=1
    fi
  done
  echo "perft $depth: $want nodes in both builds: $fen"
done <<'EOF_POSITIONS'
rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -|4
r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -|3
8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -|5
n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -|4
bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf -|3
EOF_POSITIONS

# Lines the engine refuses get the same replies from both builds.
refusals='uci
foo bar
position fen 8/8/8 w - - 0 1
position startpos moves e2e5
go
setoption name Hash value x
setoption name Threads value many
setoption name Nonsense value 1
quit'
replies() { printf '%s\n' "$refusals" | "$@" 2>&1 | grep -v -e '^option name ' -e '^id ' ; }
want=$(replies "$native")
for script in quorvel-threads.js quorvel-single.js; do
  if ! diff <(printf '%s\n' "$want") <(replies node "$web/$script") >/dev/null; then
    echo "web-bench: $script answers the refused lines otherwise than the native build:" >&2
    diff <(printf '%s\n' "$want") <(replies node "$web/$script") >&2 || true
    status=1
  fi
done
[ $status -eq 0 ] && echo "refused UCI lines: the same replies from every build"
exit $status
