#include <gtest/gtest.h>

#include <string>

#include "capture.h"
#include "base/state.h"
#include "search/engine.h"
#include "search/think.h"
#include "search/timectl.h"

namespace {

struct Allocation {
  double A, B, C;
  int poll;
};

Allocation Allocate(double T, int M, double inc, int gamePly, int speed, int mode = THINK_PLAY) {
  comptime = T;
  movesPerControl = M;
  increment = inc;
  mainBoard.gamePly = gamePly;
  systemSpeed = speed;
  CaptureOutput([&] { AllocateTime(mode); });
  return {stopTimeA, stopTimeB, stopTimeC, Thread().pollnodes};
}

}  // namespace

TEST(AllocateTime, TimeControlShapes) {
  // Each row: clock, moves per control, increment, half-moves played; the
  // budget and the thresholds: past A (the budget) no iteration starts and
  // one under way ends after its root move, C stops the search.
  struct Row {
    const char* what;
    double T;
    int M;
    double inc;
    int gamePly;
    double A, B, C;
  } rows[] = {
      // 40 moves to play and three of reserve; C is three budgets.
      {"40 moves in 5 minutes", 300, 40, 0, 0, 300.0 / 43, 1.5 * 300 / 43, 3 * 300.0 / 43},
      // The last move before the control: a third of the clock, at most half.
      {"last move before the control", 20, 40, 0, 78, 5, 7.5, 10},
      // Sudden death after 5 moves: 28 moves taken to be left.
      {"sudden death", 60, 0, 0, 10, 60.0 / 28, 1.5 * 60 / 28, 3 * 60.0 / 28},
      // Late in the game the estimate stays at 25 moves.
      {"sudden death, move 60", 25, 0, 0, 120, 1, 1.5, 3},
      // Sub-second increments count to the millisecond.
      {"10 s + 0.1 s", 10, 0, 0.1, 10, 10.0 / 28 + 0.1, 1.5 * (10.0 / 28 + 0.1), 3 * (10.0 / 28 + 0.1)},
      // An increment larger than the clock: at most 0.7 of the clock, and
      // the budget half of that.
      {"increment above the clock", 0.9, 0, 0.999, 10, 0.315, 0.4725, 0.63},
      {"increment of 12 s", 10, 0, 12, 10, 3.5, 5.25, 7},
      // Without increment one move takes at most 0.2 of the clock.
      {"no time left to speak of", 0.5, 0, 0, 10, 0.5 / 28, 1.5 * 0.5 / 28, 3 * 0.5 / 28},
  };
  for (const Row& row : rows) {
    Allocation a = Allocate(row.T, row.M, row.inc, row.gamePly, 500000);
    EXPECT_NEAR(a.A, row.A, 1e-9) << row.what;
    EXPECT_NEAR(a.B, row.B, 1e-9) << row.what;
    EXPECT_NEAR(a.C, row.C, 1e-9) << row.what;
  }
  // The move number counts from the game's first move, also after a FEN.
  gamePlyOffset = 100;
  Allocation late = Allocate(60, 0, 0, 10, 500000);
  gamePlyOffset = 0;
  EXPECT_NEAR(late.A, 60.0 / 25, 1e-9);
}

TEST(AllocateTime, ModesScaleTheThresholds) {
  Allocation ponder = Allocate(60, 0, 0, 10, 500000, THINK_PONDER);
  EXPECT_NEAR(ponder.A, 600.0 / 28, 1e-9);
  EXPECT_NEAR(ponder.C, 1800.0 / 28, 1e-9);
  Allocation analyse = Allocate(2.5, 40, 0, 10, 500000, THINK_ANALYSE);
  EXPECT_DOUBLE_EQ(analyse.A, 2.5);
  EXPECT_DOUBLE_EQ(analyse.B, 2.5);
  EXPECT_DOUBLE_EQ(analyse.C, 3.0);
}

// A new iteration starts under the clock only when the time so far, grown
// by the branching figure, or the time the previous search took at that
// depth, ends it within 1.7 budgets; without a clock always.
TEST(AllocateTime, NextIterationFitsTheBudget) {
  StartIterationRecord();
  StartIterationRecord();  // no previous search
  Allocate(28, 0, 0, 10, 500000);  // budget 1 s
  EXPECT_TRUE(NextIterationFits(8, 0.33, 5));
  EXPECT_FALSE(NextIterationFits(8, 0.35, 5));
  EXPECT_TRUE(NextIterationFits(8, 0.14, 20));    // figure at most 12
  EXPECT_FALSE(NextIterationFits(8, 0.86, 1.1));  // figure at least 2
  // The previous search took 1.4 s at depth 8: the time so far (answered
  // by the table) says nothing of it.
  RecordIteration(7, 0.15);
  RecordIteration(8, 1.4);
  StartIterationRecord();
  EXPECT_FALSE(NextIterationFits(8, 0.31, 3));
  EXPECT_TRUE(NextIterationFits(8, 0.29, 3));
  EXPECT_TRUE(NextIterationFits(9, 0.31, 3));
  // Pondering, analysis, a fixed time or no limit: the iterations go on.
  Allocate(28, 0, 0, 10, 500000, THINK_PONDER);
  EXPECT_TRUE(NextIterationFits(8, 5, 10));
  Allocate(28, 0, 0, 10, 500000, THINK_ANALYSE);
  EXPECT_TRUE(NextIterationFits(8, 5, 10));
  Allocate(28, 0, 0, 10, 500000);
  AllocateFixedTime(1);
  EXPECT_TRUE(NextIterationFits(8, 5, 10));
  Allocate(28, 0, 0, 10, 500000);
  AllocateNoTimeLimit();
  EXPECT_TRUE(NextIterationFits(8, 5, 10));
}

TEST(AllocateTime, PollInterval) {
  // 500000 nodes a second, B = 0.6: 2^14 - 1; the cap of an eighth of a
  // second's nodes is 2^15 - 1.
  EXPECT_EQ(Allocate(0.6 / 1.5 * 30, 0, 0, 0, 500000).poll, 16383);
  EXPECT_EQ(Allocate(6 / 1.5 * 30, 0, 0, 0, 500000).poll, 32767);  // capped by S / 8
  EXPECT_EQ(Allocate(1e6, 0, 0, 0, 500000).poll, 32767);
  EXPECT_EQ(Allocate(0.005, 0, 0, 0, 500000).poll, 1023);    // tiny B
  EXPECT_EQ(Allocate(300, 40, 0, 0, 0).poll, 1023);          // no speed measured
  EXPECT_EQ(Allocate(-5, 0, 0, 0, 500000).poll, 1023);       // clock already overdrawn
}

// The clock's reserve is never spent: the thresholds come from the clock
// less the reserve, and a clock inside the reserve leaves nothing.
TEST(AllocateTime, TheReserveIsKeptBack) {
  const Allocation whole = Allocate(10.0, 0, 0.1, 0, 0);
  clockReserve = 0.1;
  const Allocation kept = Allocate(10.1, 0, 0.1, 0, 0);
  const Allocation inside = Allocate(0.08, 0, 0.1, 0, 0);
  clockReserve = 0;
  EXPECT_DOUBLE_EQ(kept.A, whole.A);
  EXPECT_DOUBLE_EQ(kept.C, whole.C);
  EXPECT_EQ(inside.C, 0.0);
}

TEST(AllocateTime, ReportLine) {
  comptime = 300;
  movesPerControl = 40;
  increment = 0;
  mainBoard.gamePly = 0;
  systemSpeed = 500000;
  std::string out = CaptureOutput([] { AllocateTime(THINK_PLAY); });
  EXPECT_EQ(out, "comptime 300.00  A= 6.977  B=10.465  C=20.930 pollnodes=32767\n");
}

TEST(PrintThinking, Layout) {
  Line line{};
  line.count = 2;
  line.moves[0] = MakeMoveWord(11, 27, WPAWN, 0, 0);   // e2e4
  line.moves[1] = MakeMoveWord(52, 36, BPAWN, 0, 0);   // d7d5
  EXPECT_EQ(CaptureOutput([&] { PrintThinking(7, 1.234, -35, 45678, line, 1); }),
            " 7    -35     123      45678 e2e4 d7d5 \n");
  EXPECT_EQ(CaptureOutput([&] { PrintThinking(12, 20.0, 15, 800000, line, 0); }),
            "tellics kibitz ply=12 score=15 time=2000 nodes=800000  NPS=40000 e2e4 d7d5 \n");
  EXPECT_EQ(CaptureOutput([&] { PrintThinking(3, 0, 0, 0, line, 5); }), "e2e4 d7d5 \n");
}
