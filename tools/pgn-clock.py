#!/usr/bin/env python3
"""How each engine of a fastchess match spent its clock.

  tools/pgn-clock.py MATCH.pgn [--engine NAME] [--summary]

Reads the games of a PGN that fastchess wrote (each move's comment holds
the time it took, "+0.31/12 0.436s", and with "-pgnout ... timeleft=true"
the clock left after it, "tl=9.512s"), and prints per game and engine the
time of each of its moves and the clock left after it, ten moves a line:

  Game 3 (round 2): quorvel-new - sf1800, 10+0.1, 1-0, time forfeit
    quorvel-new  1-10: 0.39 9.71  1.09 8.72 ...

A move's number counts the engine's own moves from the opening position.
The clock left is the one fastchess kept ("tl="), or without it the one
the time control in the TimeControl tag gives (base, moves per control,
increment, as fastchess runs it); at a moves-per-control control it is the
clock before the next control's time is added. The summary at the end
gives per engine the least and the mean clock left after moves 10, 20, 30,
40, 60 and 80 over the games that got that far, the longest move, and the
games lost on time. --engine keeps one engine's lines, --summary prints the
summary alone.
"""
import re
import sys

CHECKPOINTS = (10, 20, 30, 40, 60, 80)
TOKEN = re.compile(r"\{[^}]*\}|;[^\n]*|\([^)]*\)|[^\s{;(]+")
RESULTS = ("1-0", "0-1", "1/2-1/2", "*")
TIME_FIELD = re.compile(r"(?:^|\s)(\d+(?:\.\d+)?)s(?:,|$)")
LEFT_FIELD = re.compile(r"tl=(-?\d+(?:\.\d+)?)s")


def parse_control(text):
    """(moves per control, base seconds, increment seconds) of a fastchess
    TimeControl tag such as "10+0.1", "40/20" or "60"; None for a fixed time
    per move or no clock."""
    match = re.fullmatch(r"(?:(\d+)/)?(\d+(?:\.\d+)?)(?:\+(\d+(?:\.\d+)?))?", text or "")
    if not match:
        return None
    return int(match.group(1) or 0), float(match.group(2)), float(match.group(3) or 0)


def read_games(text):
    """Each game as (tags, moves), a move as (side, seconds, clock or None,
    book); side 0 is white."""
    games = []
    tags = {}
    body = []

    def finish():
        if tags or body:
            games.append((dict(tags), parse_moves(tags, " ".join(body))))

    for line in text.splitlines():
        tag = re.match(r'\s*\[(\w+)\s+"(.*)"\]\s*$', line)
        if tag:
            if body:
                finish()
                tags.clear()
                body.clear()
            tags[tag.group(1)] = tag.group(2)
        else:
            body.append(line)
    finish()
    return games


def parse_moves(tags, movetext):
    fen = tags.get("FEN", "")
    side = 1 if len(fen.split()) > 1 and fen.split()[1] == "b" else 0
    moves = []
    for token in TOKEN.findall(movetext):
        if token.startswith("{"):
            if moves and moves[-1][1] is None:
                comment = token[1:-1]
                seconds = TIME_FIELD.search(comment)
                left = LEFT_FIELD.search(comment)
                moved, _, _, _ = moves[-1]
                moves[-1] = (moved, float(seconds.group(1)) if seconds else 0.0,
                             float(left.group(1)) if left else None, comment.strip() == "book")
            continue
        if token.startswith(";") or token.startswith("(") or token in RESULTS:
            continue
        if re.fullmatch(r"\d+\.+", token) or token.startswith("$"):
            continue
        token = re.sub(r"^\d+\.+", "", token)
        if not token:
            continue
        if moves and moves[-1][1] is None:
            moved, _, _, _ = moves[-1]
            moves[-1] = (moved, 0.0, None, False)
        moves.append((side, None, None, False))
        side = 1 - side
    if moves and moves[-1][1] is None:
        moved, _, _, _ = moves[-1]
        moves[-1] = (moved, 0.0, None, False)
    return moves


def engine_moves(tags, moves, side):
    """The engine's own moves on side as (seconds, clock left after it)."""
    control = parse_control(tags.get("TimeControl") or tags.get(("White", "Black")[side] + "TimeControl"))
    clock = control[1] if control else None
    played = []
    for moved, seconds, left, book in moves:
        if moved != side or book:
            continue
        count = len(played) + 1
        at_control = control is not None and control[0] > 0 and count % control[0] == 0
        if left is not None:
            clock = left
            shown = left - control[1] if at_control else left
        elif clock is not None:
            clock = max(clock - seconds, 0.0) + control[2]
            shown = clock
            if at_control:
                clock += control[1]
        else:
            shown = None
        played.append((seconds, shown))
    return played


def main():
    args = sys.argv[1:]
    only = None
    summary_only = False
    files = []
    while args:
        word = args.pop(0)
        if word == "--engine" and args:
            only = args.pop(0)
        elif word == "--summary":
            summary_only = True
        elif word.startswith("-"):
            print(__doc__)
            return 2
        else:
            files.append(word)
    if not files:
        print(__doc__)
        return 2

    totals = {}
    number = 0
    for name in files:
        try:
            with open(name, encoding="utf-8", errors="replace") as f:
                games = read_games(f.read())
        except OSError as error:
            print("%s: %s" % (name, error.strerror))
            return 1
        for tags, moves in games:
            number += 1
            names = (tags.get("White", "?"), tags.get("Black", "?"))
            if not summary_only and (only is None or only in names):
                print("Game %d (round %s): %s - %s, %s, %s%s" %
                      (number, tags.get("Round", "?"), names[0], names[1], tags.get("TimeControl", "?"),
                       tags.get("Result", "?"),
                       ", " + tags["Termination"] if tags.get("Termination") else ""))
            forfeit = tags.get("Termination") == "time forfeit"
            for side in (0, 1):
                if only is not None and names[side] != only:
                    continue
                played = engine_moves(tags, moves, side)
                record = totals.setdefault(names[side], {"games": 0, "at": {}, "longest": (0.0, 0, 0),
                                                         "forfeits": 0})
                record["games"] += 1
                lost = forfeit and tags.get("Result") == ("0-1", "1-0")[side]
                record["forfeits"] += 1 if lost else 0
                for index, (seconds, left) in enumerate(played):
                    if seconds > record["longest"][0]:
                        record["longest"] = (seconds, number, index + 1)
                    if index + 1 in CHECKPOINTS and left is not None:
                        record["at"].setdefault(index + 1, []).append(left)
                if summary_only:
                    continue
                for start in range(0, len(played), 10):
                    cells = ["%.2f %s" % (s, "%.2f" % l if l is not None else "-") for s, l in
                             played[start:start + 10]]
                    print("  %-14s %3d-%-3d %s" % (names[side] if start == 0 else "", start + 1,
                                                  min(start + 10, len(played)), "  ".join(cells)))

    print("Clock left after the engine's own move (least / mean over the games that got there):")
    for engine, record in totals.items():
        at = "  ".join("%d: %.2f / %.2f (%d)" % (m, min(v), sum(v) / len(v), len(v))
                       for m, v in sorted(record["at"].items()))
        longest = record["longest"]
        print("  %s, %d games: %s" % (engine, record["games"], at or "no game reached move 10"))
        print("  %s longest move %.2f s (game %d, move %d), lost on time: %d" %
              (" " * len(engine), longest[0], longest[1], longest[2], record["forfeits"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
