#!/usr/bin/python3
"""Plays one game between two copies of the engine through PyChess's own
game model and engine driver (pychess.Utils.GameModel and
pychess.Players.CECPEngine), without its window: PyChess sends what it
sends in its GUI, including its book moves as "setboard" with the move
number, under a moves-per-session control. Checks that the game ends
regularly (mate, resignation, or a draw by rule) with no illegal move, time
forfeit, dead engine or hang.
    pychess_game.py ENGINE_BINARY ARTEFACT_DIR
"""
import asyncio
import atexit
import glob
import logging
import os
import shutil
import sys
import tempfile

engine_path = os.path.abspath(sys.argv[1])
artefacts = os.path.abspath(sys.argv[2])
os.makedirs(artefacts, exist_ok=True)
work = tempfile.mkdtemp(prefix="quorvel-pychess.")
# PyChess keeps its settings and logs under the home folder.
os.environ["HOME"] = os.path.join(work, "home")
os.environ["XDG_CONFIG_HOME"] = os.path.join(work, "home", ".config")
os.environ["XDG_DATA_HOME"] = os.path.join(work, "home", ".local", "share")
os.environ["XDG_CACHE_HOME"] = os.path.join(work, "home", ".cache")
os.makedirs(os.environ["XDG_CONFIG_HOME"])
# Registered before PyChess saves its settings at exit, so it runs after.
atexit.register(shutil.rmtree, work, ignore_errors=True)

try:
    from pychess.System import conf  # noqa: E402
except ImportError:
    print("pychess game test needs PyChess (package pychess) for /usr/bin/python3")
    sys.exit(1)
from pychess.System.prefix import addUserDataPrefix  # noqa: E402

# PyChess's log (every line to and from the engines) for the artefacts.
logging.getLogger().setLevel(logging.DEBUG)

# PyChess's book: its own moves for the first plies, then "setboard".
BOOK = "/usr/share/games/gnuchess/book.bin"
conf.set("opening_file_entry", BOOK)
conf.set("book_depth_max", 8)

import gi  # noqa: E402
gi.require_version("Gtk", "3.0")
from gi.repository import GLib  # noqa: E402
from pychess.Utils import const  # noqa: E402
from pychess.Utils.const import WHITE, BLACK, reprResult  # noqa: E402
from pychess.Utils.TimeModel import TimeModel  # noqa: E402
from pychess.Utils.GameModel import GameModel  # noqa: E402
from pychess.Variants.normal import NormalBoard  # noqa: E402
from pychess.System.SubProcess import SubProcess  # noqa: E402
from pychess.Players.CECPEngine import CECPEngine  # noqa: E402

# The regular ends of a game; a time forfeit, an illegal move
# (adjudicated), a dead engine or an abort are faults.
REGULAR = {const.WON_MATE: "mate", const.WON_RESIGN: "resignation", const.DRAW_50MOVES: "fifty moves",
           const.DRAW_REPETITION: "repetition", const.DRAW_STALEMATE: "stalemate",
           const.DRAW_INSUFFICIENT: "insufficient material", const.DRAW_AGREE: "draw agreed"}
REASONS = {getattr(const, name): name for name in dir(const)
           if name.split("_")[0] in ("DRAW", "WON", "ABORTED", "ADJOURNED", "UNKNOWN", "WHITE", "BLACK")
           and isinstance(getattr(const, name), int)}

# Moves per session, minutes, increment: PyChess's "40 moves in 3 minutes"
# shortened.
MOVES, SECONDS, GAIN = 20, 15, 0


async def start_engine(color, name):
    folder = os.path.join(work, name)
    os.makedirs(folder)
    with open(os.path.join(folder, "Quorvel.rc"), "w") as rc:
        rc.write("hash 16\nresign 1000\n")
    process = SubProcess(engine_path, args=[], warnwords=("illegal", "error", "exception"), cwd=folder)
    await process.start()
    engine = CECPEngine(process, color, 2, "")
    engine.setName(name)

    def options(engine):
        engine.setOptionStrength(20, True)
        engine.setOptionVariant(NormalBoard)
        engine.setOptionTime(SECONDS, GAIN, MOVES)

    engine.connect("readyForOptions", options)
    engine.prestart()
    return engine, folder


async def play():
    white, white_dir = await start_engine(WHITE, "white")
    black, black_dir = await start_engine(BLACK, "black")
    game = GameModel(TimeModel(SECONDS, GAIN, moves=MOVES))
    game.setPlayers([white, black])
    ended = asyncio.Event()
    outcome = {}

    def on_end(model, reason):
        outcome["status"] = model.status
        outcome["reason"] = reason
        ended.set()

    game.connect("game_ended", on_end)
    game.start()
    try:
        await asyncio.wait_for(ended.wait(), 600)
    except asyncio.TimeoutError:
        outcome["status"] = None
    moves = [m.as_uci() for m in game.moves]
    with open(os.path.join(artefacts, "game.txt"), "w") as record:
        record.write(" ".join(moves) + "\n")
    for name, folder in (("white", white_dir), ("black", black_dir)):
        log = os.path.join(folder, "Quorvel.log")
        if os.path.exists(log):
            shutil.copy(log, os.path.join(artefacts, name + "-Quorvel.log"))
    for engine in (white, black):
        try:
            engine.kill(0)
        except Exception:
            pass
    for log in glob.glob(os.path.join(addUserDataPrefix(""), "*.log")):
        shutil.copy(log, os.path.join(artefacts, "pychess.log"))
    return outcome, len(moves)


def glib_update(context, loop):
    while context.pending():
        context.iteration(False)
    loop.call_later(0.01, glib_update, context, loop)


def main():
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    glib_update(GLib.main_context_default(), loop)
    outcome, plies = loop.run_until_complete(play())
    status = outcome.get("status")
    if status is None:
        print("pychess game: no end within ten minutes after %d half-moves" % plies)
        return 1
    reason = outcome["reason"]
    print("pychess game: %s (%s) after %d half-moves" % (reprResult[status], REASONS.get(reason, reason), plies))
    return 0 if reason in REGULAR else 1


if __name__ == "__main__":
    sys.exit(main())
