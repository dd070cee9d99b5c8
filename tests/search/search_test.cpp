#include <gtest/gtest.h>

#include <string>

#include "capture.h"
#include "moves/movetext.h"
#include "search/search.h"
#include "search/think.h"
#include "search_fixture.h"

namespace {

// White is a queen up; Black's queen hangs on d5.
const char* const QUEEN_UP = "4k3/8/8/8/8/8/8/Q3K3 w - -";
const char* const QUEEN_HANGS = "4k3/8/8/3q4/8/8/8/3QK3 w - -";
const char* const QUEEN_DOWN = "4k3/8/8/8/8/8/8/q3K3 w - -";

using SearchTest = SearchFixture;

}  // namespace

// An earlier position of the game makes a node below the root a draw; the
// current position's own record and the root never count, nor does a
// position before the last capture or pawn move (of the record, or of the
// game as lastIrreversiblePly gives it): it cannot recur, and a key there is
// another position's.
TEST_F(SearchTest, RepetitionBelowTheRootOnly) {
  struct Case {
    int record;         // gameHistory index holding the position's key
    bool root;
    int captureAt;      // gameHistory index of a capture, -1 for none
    int irreversible;   // lastIrreversiblePly
    bool draw;
  };
  const Case cases[] = {
      {0, false, -1, 0, true},  {8, false, -1, 0, true},  {9, false, -1, 0, false},
      {0, true, -1, 0, false},  {8, true, -1, 0, false},
      {4, false, 4, 0, true},   // the position the capture led to can recur
      {4, false, 5, 0, false},  {4, false, 9, 0, false},
      {4, false, -1, 5, true},  {4, false, -1, 6, false},
  };
  for (const Case& c : cases) {
    Board board = SetRoot(QUEEN_UP, 10);
    memset(Thread().gameHistory, 0, sizeof(Thread().gameHistory));
    ClearHashTable();
    Thread().gameHistory[c.record].hashkey = board.hashkey;
    if (c.captureAt >= 0) Thread().gameHistory[c.captureAt].move = MakeMoveWord(Sq("d4"), Sq("d5"), BROOK, WKNIGHT, 0);
    Thread().lastIrreversiblePly = c.irreversible;
    Searcher().rootDepth = c.root ? 20 : 40;
    Line line{};
    line.count = 5;
    int v = Search(board, 20, -32700, 32700, 0, line);
    const std::string what = std::to_string(c.record) + (c.root ? " root" : "") + " capture " +
                             std::to_string(c.captureAt) + " irreversible " + std::to_string(c.irreversible);
    if (c.draw) {
      EXPECT_EQ(v, 0) << what;
      EXPECT_EQ(line.count, 0) << what;
    } else {
      EXPECT_GT(v, 500) << what;
      EXPECT_GT(line.count, 0) << what;
    }
  }
}

// Below the root a fifty-move count of 100 half-moves is a draw, unless the
// side to move is mated; a capture or pawn move on the way starts the count
// afresh. The root is searched at any count.
TEST_F(SearchTest, FiftyMoveCountBelowTheRoot) {
  struct Case {
    const char* fen;
    int count;  // half-moves since the last capture or pawn move at the root
    int low, high;  // the root's score lies in [low, high]
  };
  const Case cases[] = {
      {QUEEN_UP, 99, 0, 0},                            // every reply reaches 100
      {QUEEN_UP, 97, 500, 32000},                      // two plies on, the count is 99
      {QUEEN_HANGS, 99, 500, 32000},                   // Qxd5 starts the count afresh
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", 99, 31000, 32000},  // Ra8 mates at the count of 100
      {QUEEN_UP, 500, 0, 0},
  };
  for (const Case& c : cases) {
    Board board = SetRoot(c.fen, 110);
    ClearHashTable();
    Thread().lastIrreversiblePly = 110 - c.count;
    Searcher().rootDepth = 20;
    Line line{};
    int v = Search(board, 20, -32700, 32700, 0, line);
    EXPECT_GE(v, c.low) << c.fen << " count " << c.count;
    EXPECT_LE(v, c.high) << c.fen << " count " << c.count;
  }
}

// Mates are scored by their distance from the root in tenths of a ply, so
// the extensions on the way show in the score; a mate ends the deepening.
TEST_F(SearchTest, MateScoresCountTheDistanceWithExtensions) {
  struct Case {
    const char* fen;
    std::string bestMoves;  // the mating moves, as text
    int score;
    int iterations;
  };
  const Case cases[] = {
      // Ra8 mates at once: one full ply.
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", "a1a8", 32000 - 10, 1},
      // Rb7 (or Ra7), the only reply Kg8 (a forced reply costs 2 tenths),
      // then the other rook mates; the quiescence search of iteration 2
      // already sees the mate.
      {"7k/8/8/8/8/8/8/RR4K1 w - -", "a1a7 b1b7", 32000 - 22, 2},
  };
  for (const Case& c : cases) {
    SetRoot(c.fen, 40);
    ClearSearchMemory();
    fixedDepth = 6;
    CaptureOutput([] { Think(THINK_ANALYSE); });
    EXPECT_EQ(Searcher().lastRootScore, c.score) << c.fen;
    EXPECT_EQ(Searcher().rootDepth / 10, c.iterations) << c.fen;
    char best[8];
    MoveToText(Searcher().rootMoves[Searcher().bestRoot], best);
    EXPECT_NE(c.bestMoves.find(best), std::string::npos) << c.fen << ": " << best;
  }
}

// Stop levels 1 and 2 end the root's move loop only from the second
// iteration on; level 3 ends it at once and keeps the best move unchanged.
TEST_F(SearchTest, SoftStopsEndTheRootLoopFromTheSecondIteration) {
  struct Case {
    int iteration;
    int stopLevel;
    int bestRoot;
  };
  const Case cases[] = {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {2, 0, 1}, {2, 1, 0}, {2, 2, 0}, {1, 3, 0}, {2, 3, 0}};
  for (const Case& c : cases) {
    Board board = SetRoot(QUEEN_HANGS);
    ClearSearchMemory();
    // A quiet king move first, the queen capture second.
    Move list[MOVE_LIST_SIZE];
    GenerateMoves(board, list);
    Searcher().rootMoves[0] = FindMove(list, "e1", "f1");
    Searcher().rootMoves[1] = FindMove(list, "d1", "d5");
    Searcher().rootMoves[2] = 0;
    ASSERT_NE(Searcher().rootMoves[0], 0u);
    ASSERT_NE(Searcher().rootMoves[1], 0u);
    Thread().inSearch = c.iteration;
    Thread().endSearch = c.stopLevel;
    Searcher().bestRoot = 0;
    Searcher().rootDepth = 10 * c.iteration;
    Line line{};
    Thread().nodes = 1;
    Search(board, Searcher().rootDepth, -65200, 65200, 0, line);
    EXPECT_EQ(Searcher().bestRoot, c.bestRoot) << "iteration " << c.iteration << " level " << c.stopLevel;
  }
}

// The second iteration searches a window of 75 around the first score; a
// fail is re-searched once on the failing side, 20 wider than the window.
TEST_F(SearchTest, AspirationWindowAndResearches) {
  struct Case {
    const char* fen;
    int iteration;
    int ponder;
    std::string report;  // the re-search lines printed
  };
  const Case cases[] = {
      {QUEEN_UP, 2, 0, "fail-high, beta=115.  Researching depth 2...\n"},
      {QUEEN_DOWN, 2, 0, "fail-low, alpha=-35.  Researching depth 2...\n"},
      {QUEEN_UP, 1, 0, ""},    // the first iteration has the full window
      {QUEEN_DOWN, 2, 1, ""},  // pondering never re-searches
  };
  for (const Case& c : cases) {
    Board board = SetRoot(c.fen);
    ClearSearchMemory();
    Searcher().lastRootScore = 40;
    Thread().inSearch = c.iteration;
    Thread().inPonder = c.ponder;
    int v = 0;
    std::string out = CaptureOutput([&] { v = RootSearch(c.iteration, board); });
    std::string report;
    for (size_t start = 0; start < out.size();) {
      size_t end = out.find('\n', start);
      std::string line = out.substr(start, end - start + 1);
      if (line.compare(0, 5, "fail-") == 0) report += line;
      start = end == std::string::npos ? out.size() : end + 1;
    }
    EXPECT_EQ(report, c.report) << c.fen << " iteration " << c.iteration;
    if (!c.ponder) {
      // The re-search finds the true score far outside the first window.
      EXPECT_GT(abs(v), 500) << c.fen;
      EXPECT_EQ(v, Searcher().lastRootScore);
    }
  }
}
