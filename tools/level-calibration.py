#!/usr/bin/env python3
"""Calibrates the playing levels (UCI_LimitStrength / UCI_Elo) on Stockfish's
scale with fastchess, one row at a time, and prints the table.

Each row is one match at 10 s + 0.1 s a game, one thread and 16 MB each,
from the balanced openings, colours swapped per opening, at concurrency 1:

  full-E    the engine at full strength against Stockfish at UCI_Elo E
  level-E   the engine at UCI_Elo E against Stockfish at UCI_Elo E
  chain-E   the engine at UCI_Elo E against itself at UCI_Elo E + 200
            (below Stockfish's lowest level, 1350)

A finished row is appended to the results file (tab-separated) with its
games, the load average before and after it, the date and the fastchess
command; a row already in the file is not played again, so an interrupted
calibration resumes where it stopped. Node-limited levels do not care about
the machine's load, Stockfish's levels do: start the rows on a quiet
machine (--max-load waits for one).

  tools/level-calibration.py full-2100 full-2300 level-1400 level-1600 \\
      level-1800 chain-1200 chain-1000 chain-800
  tools/level-calibration.py --table       # the table of the rows played

The table: the engine's full strength M from the full rows together (each
row's Stockfish level plus the Elo difference its score gives, weighted by
their margins), each level row's measured Elo (Stockfish's level plus the
difference) and each chain row's (the measured Elo of the level above plus
the difference, its margin added to the row's), with 95 % margins. A level
row passes when it scores 35 % to 65 %, a chain row at 15 % to 35 % for
the lower level.
"""

import argparse
import math
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
FIELDS = ["row", "games", "wins", "draws", "losses", "forfeits", "load_before", "load_after", "date", "command"]
FINISHED = re.compile(r"^Finished game \d+ \((\S+) vs (\S+)\): (1-0|0-1|1/2-1/2|\*) \{(.*)\}")
FORFEIT = re.compile(r"loses on time|illegal move|disconnect|crash|stall", re.IGNORECASE)


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def read_results(path):
    rows = {}
    if not os.path.exists(path):
        return rows
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            values = line.rstrip("\n").split("\t")
            if len(values) != len(FIELDS):
                continue
            row = dict(zip(FIELDS, values))
            for key in ("games", "wins", "draws", "losses", "forfeits"):
                row[key] = int(row[key])
            rows[row["row"]] = row
    return rows


def parse_row(name):
    match = re.fullmatch(r"(full|level|chain)-(\d+)", name)
    if not match:
        sys.exit(f"level-calibration: {name} is no row (full-E, level-E or chain-E)")
    return match.group(1), int(match.group(2))


def engine_args(name, command, directory, options):
    words = ["-engine", f"cmd={command}", f"dir={directory}", f"name={name}"]
    words += [f"option.{key}={value}" for key, value in options]
    return words


def match_command(args, row, work):
    kind, elo = parse_row(row)
    quorvel = os.path.abspath(args.engine)
    limit = [("UCI_LimitStrength", "true")]
    dirs = []
    for name in ("test", "opponent"):
        path = os.path.join(work, name)
        os.makedirs(path, exist_ok=True)
        dirs.append(path)
    if kind == "full":
        test = engine_args("test", quorvel, dirs[0], [])
        opponent = engine_args(f"sf{elo}", args.stockfish, dirs[1], limit + [("UCI_Elo", elo)])
    elif kind == "level":
        test = engine_args(f"q{elo}", quorvel, dirs[0], limit + [("UCI_Elo", elo)])
        opponent = engine_args(f"sf{elo}", args.stockfish, dirs[1], limit + [("UCI_Elo", elo)])
    else:
        test = engine_args(f"q{elo}", quorvel, dirs[0], limit + [("UCI_Elo", elo)])
        opponent = engine_args(f"q{elo + 200}", quorvel, dirs[1], limit + [("UCI_Elo", elo + 200)])
    rounds = (args.games + 1) // 2
    return ([args.fastchess] + test + opponent +
            ["-each", "tc=10+0.1", "proto=uci", "option.Hash=16", "option.Threads=1",
             "-openings", f"file={os.path.abspath(args.openings)}", "format=epd", "order=random",
             "-srand", str(args.srand), "-rounds", str(rounds), "-games", "2", "-repeat",
             "-concurrency", "1", "-pgnout", f"file={os.path.join(work, 'games.pgn')}"])


def play_row(args, row):
    while load_average() > args.max_load:
        print(f"# {row}: load {load_average():.2f} above {args.max_load}; waiting", flush=True)
        time.sleep(60)
    before = load_average()
    with tempfile.TemporaryDirectory(prefix="level-calibration-") as work:
        command = match_command(args, row, work)
        print(f"# {row}: {shlex.join(command)}", flush=True)
        wins = draws = losses = forfeits = 0
        # fastchess leaves its config.json in its working folder: the temporary one.
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, cwd=work)
        for line in process.stdout:
            match = FINISHED.match(line)
            if not match:
                continue
            white, black, result, reason = match.groups()
            test_white = _is_test(white, row)
            if result == "1/2-1/2":
                draws += 1
            elif (result == "1-0") == test_white:
                wins += 1
            else:
                losses += 1
            if FORFEIT.search(reason):
                forfeits += 1
                print(f"# {row}: forfeit: {line.strip()}", flush=True)
            print(f"# {row}: +{wins} ={draws} -{losses}", flush=True)
        if process.wait() != 0:
            sys.exit(f"level-calibration: fastchess ended with {process.returncode} in row {row}")
        # The command as recorded: the temporary folder stands for itself.
        recorded = shlex.join(command).replace(work, "$WORK")
    after = load_average()
    games = wins + draws + losses
    values = [row, str(games), str(wins), str(draws), str(losses), str(forfeits), f"{before:.2f}", f"{after:.2f}",
              time.strftime("%Y-%m-%d"), recorded]
    new_file = not os.path.exists(args.results)
    with open(args.results, "a") as f:
        if new_file:
            f.write("# " + "\t".join(FIELDS) + "\n")
        f.write("\t".join(values) + "\n")


def _is_test(name, row):
    """Whether the engine of that name is the row's engine under test."""
    kind, elo = parse_row(row)
    return name == "test" or name == f"q{elo}"


def elo_of(score):
    return -400 * math.log10(1 / score - 1)


def difference(row):
    """The Elo difference the row's score gives, with its 95 % margin (None
    when the score is 0 or 1)."""
    n = row["games"]
    if n == 0:
        return None, None, 0
    score = (row["wins"] + 0.5 * row["draws"]) / n
    if score <= 0 or score >= 1:
        return None, None, score
    variance = (row["wins"] * (1 - score) ** 2 + row["draws"] * (0.5 - score) ** 2 + row["losses"] * score ** 2) / n
    spread = 1.96 * math.sqrt(variance / n)
    low, high = max(score - spread, 1e-3), min(score + spread, 1 - 1e-3)
    return elo_of(score), (elo_of(high) - elo_of(low)) / 2, score


def table(rows):
    lines = []
    full = [(parse_row(name)[1], row) for name, row in rows.items() if name.startswith("full-")]
    estimates = []
    for elo, row in sorted(full, key=lambda item: item[0]):
        diff, margin, score = difference(row)
        if diff is not None and margin > 0:
            estimates.append((elo + diff, margin))
        lines.append((f"full strength vs Stockfish {elo}", row, score,
                      f"{elo + diff:.0f} ± {margin:.0f}" if diff is not None else "out of range", ""))
    measured = {}
    if estimates:
        weights = [1 / margin ** 2 for _, margin in estimates]
        strength = sum(w * e for w, (e, _) in zip(weights, estimates)) / sum(weights)
        strength_margin = 1 / math.sqrt(sum(weights))
        games = sum(row["games"] for _, row in full)
        lines.append(("full strength, both rows", {"games": games, "load_before": "", "load_after": "", "date": ""},
                      None, f"{strength:.0f} ± {strength_margin:.0f}", f"M = {round(strength / 10) * 10}"))
    for name in sorted((n for n in rows if n.startswith("level-")), key=lambda n: parse_row(n)[1]):
        elo = parse_row(name)[1]
        diff, margin, score = difference(rows[name])
        inside = 0.35 <= score <= 0.65
        if diff is not None:
            measured[elo] = (elo + diff, margin)
        lines.append((f"UCI_Elo {elo} vs Stockfish {elo}", rows[name], score,
                      f"{elo + diff:.0f} ± {margin:.0f}" if diff is not None else "out of range",
                      "inside 35-65 %" if inside else "OUTSIDE 35-65 %"))
    for name in sorted((n for n in rows if n.startswith("chain-")), key=lambda n: -parse_row(n)[1]):
        elo = parse_row(name)[1]
        diff, margin, score = difference(rows[name])
        inside = 0.15 <= score <= 0.35
        text = "no measure of the level above"
        if diff is not None and elo + 200 in measured:
            above, above_margin = measured[elo + 200]
            measured[elo] = (above + diff, math.sqrt(above_margin ** 2 + margin ** 2))
            text = f"{measured[elo][0]:.0f} ± {measured[elo][1]:.0f}"
        lines.append((f"UCI_Elo {elo} vs UCI_Elo {elo + 200}", rows[name], score, text,
                      "inside 15-35 %" if inside else "OUTSIDE 15-35 %"))
    print("| setting | games | score | measured Elo | band | load before/after | date |")
    print("| --- | --- | --- | --- | --- | --- | --- |")
    for label, row, score, elo_text, band in lines:
        score_text = f"{100 * score:.1f} % (+{row['wins']} ={row['draws']} -{row['losses']})" if score is not None else ""
        load = f"{row['load_before']} / {row['load_after']}" if row.get("load_before") else ""
        print(f"| {label} | {row['games']} | {score_text} | {elo_text} | {band} | {load} | {row['date']} |")
    forfeits = sum(row["forfeits"] for row in rows.values())
    print(f"\nforfeits (time, illegal move, disconnect): {forfeits}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("rows", nargs="*", help="rows to play: full-E, level-E, chain-E")
    parser.add_argument("--table", action="store_true", help="print the table of the rows played")
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", "quorvel"))
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    parser.add_argument("--fastchess", default="fastchess")
    parser.add_argument("--openings", default=os.path.join(ROOT, "..", "shared", "openings", "balanced-300.epd"))
    parser.add_argument("--games", type=int, default=40, help="games a row (even; default 40)")
    parser.add_argument("--srand", type=int, default=1, help="seed of the openings' order")
    parser.add_argument("--results", default="level-calibration.tsv", help="the file the rows are appended to")
    parser.add_argument("--max-load", type=float, default=1.5, help="wait before a row until the load is below")
    parser.add_argument("--again", action="store_true", help="play rows already in the results file again")
    args = parser.parse_args()
    for row in args.rows:
        parse_row(row)
        if not args.again and row in read_results(args.results):
            print(f"# {row}: in {args.results} already")
            continue
        play_row(args, row)
    if args.table or args.rows:
        table(read_results(args.results))


if __name__ == "__main__":
    main()
