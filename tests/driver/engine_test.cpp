/*
 * These tests check the engine's game-state resets against the shared globals: mainBoard,
 * Thread(), Searcher(), hashTable and the time and mode settings. NewGame must restore the start
 * position and clear the game record and search memory while leaving the user's settings alone.
 * SetPosition and SetMoveCounters rebuild the fifty-move count and the game half-move number from
 * a set-up position. ClearSearchMemory must zero the hash table's counted entries but not its
 * spare ones. ReadFen prints, so each call runs inside CaptureOutput.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "board/fen.h"
#include "capture.h"
#include "base/state.h"
#include "search/engine.h"
#include "search/hash.h"
#include "search/search.h"

TEST(NewGame, ResetsTheGameAndKeepsTheSettings) {
  CaptureOutput([] { ReadFen("4k3/8/8/8/8/8/8/4K3 b - -", mainBoard); });
  mainBoard.gamePly = 31;
  // Both ends of the history get nonzero values, so a reset that misses either end fails below.
  Thread().gameHistory[0] = {123u, 456u, 7};
  Thread().gameHistory[GAME_HISTORY_SIZE - 1] = {1u, 2u, 3};
  strcpy(bookLine, "e2e4");
  forceMode = 1;
  computerSide = 2;
  Thread().endSearch = 0;
  baseMinutes = 2.0;
  movesPerControl = 30;
  increment = 12;
  comptime = 1.0;
  opptime = 2.0;
  fixedDepth = 6;
  ponderMode = 1;
  postMode = 0;
  kibitzMode = 1;
  Thread().lastIrreversiblePly = 9;
  Searcher().history[1][2] = 55;
  Searcher().killerMove[3] = 77;
  Searcher().killerPly = 4;

  EXPECT_EQ(NewGame(), 1);

  Board start;
  CaptureOutput([&] { ReadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", start); });
  start.gamePly = 0;
  // memcmp checks every byte of Board, so any field still left from the bare-kings position makes
  // this fail.
  EXPECT_EQ(memcmp(&mainBoard, &start, sizeof(Board)), 0);
  EXPECT_EQ(Thread().endSearch, 3);
  EXPECT_EQ(computerSide, 1);
  EXPECT_EQ(forceMode, 0);
  // 120 seconds is the 2.0 base minutes set above.
  EXPECT_EQ(comptime, 120.0);
  EXPECT_EQ(opptime, 120.0);
  EXPECT_STREQ(bookLine, "");
  EXPECT_EQ(Thread().gameHistory[0].move, 0u);
  EXPECT_EQ(Thread().gameHistory[0].hashkey, 0u);
  EXPECT_EQ(Thread().gameHistory[0].score, 0);
  EXPECT_EQ(Thread().gameHistory[GAME_HISTORY_SIZE - 1].score, 0);
  EXPECT_EQ(Searcher().history[1][2], 0u);
  EXPECT_EQ(Searcher().killerMove[3], 0u);
  EXPECT_EQ(Searcher().killerPly, 0);
  EXPECT_EQ(Thread().lastIrreversiblePly, 0);  // the old game's last capture is not this one's
  // The settings stay.
  EXPECT_EQ(baseMinutes, 2.0);
  EXPECT_EQ(movesPerControl, 30);
  EXPECT_EQ(increment, 12);
  EXPECT_EQ(fixedDepth, 6);
  EXPECT_EQ(ponderMode, 1);
  EXPECT_EQ(postMode, 0);
  EXPECT_EQ(kibitzMode, 1);
}

// A position with its moves starts a game record of its own: the fifty-move
// count from the FEN's half-move clock, the moves recorded, nothing of the
// game before.
TEST(SetPosition, StartsTheGameRecordWithTheHalfMoveClock) {
  struct Case {
    const char* fen;
    const char* moves;
    int gamePly;
    int fiftyCount;  // gamePly - lastIrreversiblePly
  };
  // Worked case: a half-move clock of 37 with White to move gives gamePly 2, so
  // lastIrreversiblePly becomes 2 - 37 = -35. Two quiet moves then make gamePly 4 and the count
  // 39. Clocks that are too large are capped at MAX_HALF_MOVE_CLOCK, and a malformed one counts as
  // 0.
  const Case cases[] = {
      {nullptr, nullptr, 0, 0},
      {nullptr, "g1f3 g8f6 f3g1", 3, 3},
      {nullptr, "g1f3 e7e5", 2, 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 37 80", nullptr, 2, 37},
      {"4k3/8/8/8/8/8/8/R3K3 b - - 7 80", nullptr, 3, 7},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 37 80", "a1a2 e8d8", 4, 39},
      {"4k3/8/8/8/8/8/8/R3K3 w - -", nullptr, 2, 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 99999 1", nullptr, 2, MAX_HALF_MOVE_CLOCK},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 5x 1", nullptr, 2, 0},
  };
  for (const Case& c : cases) {
    // Values left from an earlier game; SetPosition must overwrite them.
    Thread().lastIrreversiblePly = 500;
    Thread().gameHistory[0] = {123u, 456u, 7};
    // The output must be empty, even for the malformed clock.
    EXPECT_EQ(CaptureOutput([&] { EXPECT_EQ(SetPosition(c.fen, c.moves, nullptr, 0), 1); }), "");
    const char* what = c.fen ? c.fen : c.moves ? c.moves : "start";
    EXPECT_EQ(mainBoard.gamePly, c.gamePly) << what;
    EXPECT_EQ(mainBoard.gamePly - Thread().lastIrreversiblePly, c.fiftyCount) << what;
    if (c.moves == nullptr) {
      // Only without moves is the first history entry known to be empty.
      EXPECT_EQ(Thread().gameHistory[0].hashkey, 0u) << what;
    }
  }
}

TEST(ClearSearchMemory, ZeroesTheTableButNotItsSpareEntries) {
  uint32_t savedEntries = hashEntries;
  hashEntries = 100;
  ASSERT_EQ(AllocateHashTable(), 0);
  // The fill covers the spare entries too, so bytes left untouched stay recognizable.
  memset(hashTable, 0xAB, sizeof(HashEntry) * (hashEntries + HASH_SPARE_ENTRIES));
  Searcher().history[63][63] = 9;
  Searcher().killerMove[MAX_KILLER_PLY - 1] = 5;
  Searcher().killerPly = 2;

  ClearSearchMemory();

  for (uint32_t i = 0; i < hashEntries; i++) {
    ASSERT_EQ(hashTable[i].key, 0u) << i;
    ASSERT_EQ(hashTable[i].data, 0u) << i;
  }
  // Entries past hashEntries keep the fill pattern.
  EXPECT_EQ(hashTable[hashEntries].key, 0xABABABABABABABABull);
  EXPECT_EQ(hashTable[hashEntries + HASH_SPARE_ENTRIES - 1].key, 0xABABABABABABABABull);
  EXPECT_EQ(Searcher().history[63][63], 0u);
  EXPECT_EQ(Searcher().killerMove[MAX_KILLER_PLY - 1], 0u);
  EXPECT_EQ(Searcher().killerPly, 0);

  FreeHashTable();
  EXPECT_EQ(hashTable, nullptr);
  hashEntries = savedEntries;
}

// A set-up position's counters: the fifty-move count and the game's
// half-move go on from them, within sane limits.
TEST(SetMoveCounters, ClockAndMoveNumberWithinLimits) {
  struct Case {
    const char* fen;
    int half, number;
    int clock, gameHalfMove;  // expected
  };
  // Worked case: Black at move 5 gives 2 × (5 - 1) + 1 = 9, and White at move 150 gives 2 × 149 =
  // 298. Huge values cap the clock at 1000 and the move number so that Black reaches 199999.
  // Negative values fall to 0.
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - -", 0, 1, 0, 0},
      {"4k3/8/8/8/8/8/8/4K3 b - -", 2, 5, 2, 9},
      {"4k3/8/8/8/8/8/8/4K3 w - -", 99, 150, 99, 298},
      {"4k3/8/8/8/8/8/8/4K3 w - -", 0, 0, 0, 0},                   // move 0 is move 1
      {"4k3/8/8/8/8/8/8/4K3 b - -", 999999999, 999999999, 1000, 199999},
      {"4k3/8/8/8/8/8/8/4K3 w - -", -5, -5, 0, 0},
  };
  for (const Case& c : cases) {
    CaptureOutput([&] { ReadFen(c.fen, mainBoard); });
    // gamePly is 2 or 3, as SetPosition leaves it, so gamePlyOffset must make up the rest: for
    // example, 9 - 3 = 6.
    mainBoard.gamePly = mainBoard.onMove == WHITE ? 2 : 3;
    SetMoveCounters(c.half, c.number);
    EXPECT_EQ(mainBoard.gamePly - Thread().lastIrreversiblePly, c.clock) << c.half;
    EXPECT_EQ(mainBoard.gamePly + gamePlyOffset, c.gameHalfMove) << c.number;
  }
  // The offset from the last case must not carry into a new game.
  NewGame();
  EXPECT_EQ(gamePlyOffset, 0);
}
