#!/usr/bin/env python3
"""Measures the engine's use of a clock with increment in UCI.

  tools/uci-clock.py ENGINE [WTIME_MS] [INC_MS] [MOVES]

The engine plays both sides from the start position for MOVES moves
(default 60) at WTIME_MS + INC_MS (default 10000 + 100), each side's clock
run as a match runner runs it: the time from sending "go" to reading
"bestmove" is charged, then the increment is added. Prints each side's time
left at the end, the longest move and the largest share of the clock one
move took, the least time left on a clock after a move (before its
increment), and whether any move overran its clock.
"""
import sys
import time

from uci_engine import UciEngine


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    binary = sys.argv[1]
    start_ms = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    inc_ms = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    moves_wanted = int(sys.argv[4]) if len(sys.argv) > 4 else 60

    engine = UciEngine(binary, "quorvel-clock-")
    engine.send("ucinewgame")
    clocks = [start_ms, start_ms]
    moves = []
    longest = [0, 0]
    worst_share = [0.0, 0.0]
    least_left = [start_ms, start_ms]
    overruns = 0
    for ply in range(2 * moves_wanted):
        side = ply % 2
        engine.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        engine.send("isready")
        engine.read_until("readyok")
        sent = time.monotonic()
        engine.send("go wtime %d btime %d winc %d binc %d" % (clocks[0], clocks[1], inc_ms, inc_ms))
        reply = engine.read_until("bestmove")
        used = int((time.monotonic() - sent) * 1000)
        if not reply or reply.split()[1] == "0000":
            break
        if used >= clocks[side]:
            overruns += 1
        longest[side] = max(longest[side], used)
        worst_share[side] = max(worst_share[side], used / clocks[side] if clocks[side] > 0 else 1.0)
        least_left[side] = min(least_left[side], clocks[side] - used)
        clocks[side] += inc_ms - used
        moves.append(reply.split()[1])
    engine.quit()

    print("control %d ms + %d ms, %d half-moves played" % (start_ms, inc_ms, len(moves)))
    for side, name in ((0, "White"), (1, "Black")):
        print("%s: %d ms left, longest move %d ms, largest share of the clock %.0f%%, least left after a move %d ms" %
              (name, clocks[side], longest[side], 100 * worst_share[side], least_left[side]))
    print("overruns: %d" % overruns)
    return 1 if overruns else 0


if __name__ == "__main__":
    sys.exit(main())
