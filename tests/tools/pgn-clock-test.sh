#!/bin/sh
# tools/pgn-clock.py on a small fastchess PGN: a game from a FEN with Black
# to move and the clocks fastchess wrote ("tl="), lost on time; a game under
# a moves-per-control control without them, whose book moves do not count
# and whose clocks come from the control, the control's time added after
# its last move.
here=$(dirname "$0")
python3 "$here/../../tools/pgn-clock.py" "$here/pgn-clock-fixture.pgn" | diff -u "$here/pgn-clock-expected.txt" -
