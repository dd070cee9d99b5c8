/*
 * Tests the xboard command interpreter by queueing one line in the input ring, running
 * InterpretCommand and comparing what it prints. They also check what setboard does to the shared
 * board, game record and book line, how EPD opcodes fill the epd globals, and that help knows
 * every command word. The tests share global state, so some reset flags and limits they change so
 * later tests don't inherit them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/fen.h"
#include "capture.h"
#include "xboard/commands.h"
#include "xboard/help.h"
#include "base/state.h"
#include "search/engine.h"
#include "console/epd.h"
#include "driver/input.h"

// Queues one line and lets the interpreter execute it.
static std::string Execute(const std::string& line) {
  // Clearing the ring first keeps lines left by an earlier test from being interpreted, so each
  // call runs exactly one line.
  ResetRing();
  AddToRing(line.c_str());
  // InterpretCommand returns 1 whenever it took a line from the ring, even an empty or unknown
  // one; the next check confirms that line was consumed.
  std::string output = CaptureOutput([] { EXPECT_EQ(InterpretCommand(), 1); });
  EXPECT_TRUE(RingIsEmpty());
  return output;
}

TEST(InterpretCommand, EmptyRingDoesNothing) {
  ResetRing();
  // With nothing queued, it returns 0 and prints nothing.
  EXPECT_EQ(CaptureOutput([] { EXPECT_EQ(InterpretCommand(), 0); }), "");
}

TEST(InterpretCommand, MatchesWholeCommandWordsOnly) {
  struct Case {
    const char* line;
    const char* output;
  };
  const Case cases[] = {
      {"xboard\n", "# xboard mode activated\n"},
      {"  xboard   extra words\r\n", "# xboard mode activated\n"},
      {"xboardx\n", "Error (unknown command): xboardx\n"},
      {"xboar\n", "Error (unknown command): xboar\n"},
      {"XBOARD\n", "Error (unknown command): XBOARD\n"},
      {"setb\n", "Error (unknown command): setb\n"},
      {"setboardx 8/8/8/8/8/8/8/8 w - -\n", "Error (unknown command): setboardx\n"},
      {"dd\n", "Error (unknown command): dd\n"},
      {"\n", ""},
      {"    \t \r\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Execute(c.line), c.output) << c.line;
}

TEST(InterpretCommand, OverLongCommandWordIsCut) {
  std::string word(300, 'w');
  // A 300-character word is echoed only up to its first 63 characters.
  EXPECT_EQ(Execute(word + " 1\n"), "Error (unknown command): " + std::string(63, 'w') + "\n");
}

TEST(InterpretCommand, QuitAndExitStopTheSearchAndTheLoop) {
  struct Case {
    const char* line;
    const char* output;
  };
  const Case cases[] = {
      {"quit\n", "Received quit. Need to exit game.\n"},
      {"exit\r\n", "Received exit. Exiting game.\n"},
  };
  for (const Case& c : cases) {
    // Both flags are cleared per case, so the checks below see only what this command set.
    quitFlag = 0;
    Thread().endSearch = 0;
    EXPECT_EQ(Execute(c.line), c.output);
    EXPECT_EQ(quitFlag, 1);
    EXPECT_EQ(Thread().endSearch, 3);
  }
  // quitFlag is cleared again so later tests don't run under a pending quit.
  quitFlag = 0;
}

// The board display as the display commands print it.
static std::string Display() {
  return CaptureOutput([] { DisplayBoard(mainBoard, 1); });
}

// The position starts a game of its own: the old game's record and last
// capture are gone, and the FEN's half-move clock is the fifty-move count.
TEST(Setboard, SetsThePositionGamePlyAndBookLine) {
  struct Case {
    const char* fen;
    int onMove, gamePly;
    int halfMoves;
  };
  const Case cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", WHITE, 2, 0},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", BLACK, 3, 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - -", WHITE, 2, 37},
  };
  for (const Case& c : cases) {
    forceMode = 1;
    computerSide = 2;
    mainBoard.gamePly = 40;
    Thread().lastIrreversiblePly = 38;
    // A nonzero hash key is planted so the check on gameHistory[0] can prove that setboard cleared
    // the old record.
    Thread().gameHistory[0] = {123u, 456u, 7};
    strcpy(bookLine, "e2e4e7e5");
    std::string output = Execute(std::string("setboard ") + c.fen + " " + std::to_string(c.halfMoves) + " 30\r\n");
    // The half-move clock becomes gamePly minus lastIrreversiblePly; for the rook case, gamePly 2
    // with a clock of 37 puts lastIrreversiblePly at -35.
    EXPECT_EQ(mainBoard.gamePly - Thread().lastIrreversiblePly, c.halfMoves) << c.fen;
    EXPECT_EQ(Thread().gameHistory[0].hashkey, 0u) << c.fen;

    Board expected;
    CaptureOutput([&] { ReadFen(c.fen, expected); });
    // ReadFen alone doesn't give the game ply that setboard sets (2 with white to move, 3 with
    // black), so it is patched in before comparing whole boards byte for byte.
    expected.gamePly = c.gamePly;
    EXPECT_EQ(memcmp(&mainBoard, &expected, sizeof(Board)), 0) << c.fen;
    EXPECT_EQ(mainBoard.onMove, c.onMove);
    EXPECT_EQ(mainBoard.gamePly, c.gamePly);
    EXPECT_STREQ(bookLine, "8");
    EXPECT_EQ(forceMode, 1);
    EXPECT_EQ(computerSide, 2);
    // The move number goes on from the FEN's (move 30); then the board is
    // shown.
    EXPECT_EQ(mainBoard.gamePly + gamePlyOffset, 58 + c.onMove);
    EXPECT_EQ(output, Display()) << c.fen;
    EXPECT_EQ(Execute("d\n"), Display());
    EXPECT_EQ(Execute("display\n"), Display());
  }
}

TEST(Setboard, WithoutAPositionLeavesTheBoardAlone) {
  CaptureOutput([] { ReadFen("4k3/8/8/8/8/8/8/4K3 b - -", mainBoard); });
  mainBoard.gamePly = 5;
  strcpy(bookLine, "e2e4");
  Board before = mainBoard;
  // The three lines cover no argument, a trailing blank, and no newline at all.
  for (const char* line : {"setboard\n", "setboard \n", "setboard"}) {
    EXPECT_EQ(Execute(line), "Error (setboard): no position given\n") << line;
    EXPECT_EQ(memcmp(&mainBoard, &before, sizeof(Board)), 0) << line;
    EXPECT_STREQ(bookLine, "e2e4");
  }
}

TEST(ParseEpdOp, ReadsIdBmAndSd) {
  struct Case {
    const char* op;
    const char* output;
  };
  // epdBm2 is preset so the check on it can show that a one-move bm leaves the second move alone.
  strcpy(epdBm2, "old");
  const Case cases[] = {
      {"id \"WAC.001\"", "parsed: id=\"WAC.001\"\n"},
      {"bm Nxe3", "parsed: bm=Nxe3\n"},
      {"sd 7", "searchDepth set at 7\n"},
      {"hmvc 42", "parsed: hmvc=42\n"},
      {"0 1", "not parsed:0 1\n"},
      {"am Qxb2", "not parsed:am Qxb2\n"},
      {"bmx e4", "not parsed:bmx e4\n"},
  };
  // The ops run in order on shared globals, so the checks after the loop see their combined
  // effect.
  for (const Case& c : cases) EXPECT_EQ(CaptureOutput([&] { ParseEpdOp(c.op); }), c.output) << c.op;
  EXPECT_STREQ(epdId, "\"WAC.001\"");
  EXPECT_STREQ(epdBm, "Nxe3");
  EXPECT_STREQ(epdBm2, "old");  // one move names no second
  EXPECT_EQ(fixedDepth, 7);
  EXPECT_EQ(epdHalfMoves, 42);

  EXPECT_EQ(CaptureOutput([] { ParseEpdOp("bm Qd2 Qe1"); }), "parsed: bm=Qd2\nparsed: bm=Qe1\n");
  EXPECT_STREQ(epdBm, "Qd2");
  EXPECT_STREQ(epdBm2, "Qe1");
  // Blanks after a single move are not a second move.
  EXPECT_EQ(CaptureOutput([] { ParseEpdOp("bm e4   "); }), "parsed: bm=e4\n");
  EXPECT_STREQ(epdBm2, "Qe1");
  // sd 7 set the global depth limit, so it is put back to 0 for later tests.
  fixedDepth = 0;
}

TEST(ParseEpdOp, OverLongWordsAreCut) {
  std::string id = "id " + std::string(100, 'i');
  CaptureOutput([&] { ParseEpdOp(id.c_str()); });
  // The id keeps EPD_ID_SIZE - 1 characters, leaving room for the terminator.
  EXPECT_EQ(std::string(epdId), std::string(EPD_ID_SIZE - 1, 'i'));
  EXPECT_EQ(CaptureOutput([] { ParseEpdOp("bm Rxf6+checkmate Qxh7+++++"); }),
            "parsed: bm=Rxf6+ch\nparsed: bm=Qxh7+++\n");
  std::string opcode = std::string(100, 'o') + " x";
  // An unknown opcode is echoed whole, however long.
  EXPECT_EQ(CaptureOutput([&] { ParseEpdOp(opcode.c_str()); }), "not parsed:" + opcode + "\n");
}

// "help" knows every command of the interpreter, the console tools' too.
TEST(Help, KnowsEveryCommand) {
  const char* words[256];
  const int count = InterpreterCommandWords(words, 256);
  // Requiring more than 50 words keeps an empty or truncated list from passing the loop trivially.
  EXPECT_GT(count, 50);
  for (int i = 0; i < count; i++) EXPECT_TRUE(HelpKnows(words[i])) << words[i];
  EXPECT_FALSE(HelpKnows("nonsense"));
}
