#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "capture.h"
#include "xboard/takeback.h"
#include "moves/parsemove.h"
#include "moves/movetext.h"
#include "xboard/play.h"
#include "search/think.h"
#include "search/search_fixture.h"

namespace {

using ThinkTest = SearchFixture;

std::vector<Move> RootList() {
  std::vector<Move> list;
  for (int i = 0; Searcher().rootMoves[i]; i++) list.push_back(Searcher().rootMoves[i]);
  return list;
}

}  // namespace

// After an iteration the best root move goes to the front and the others
// keep their order.
TEST_F(ThinkTest, BestRootMoveLeadsTheNextIteration) {
  SetRoot("4k3/8/8/3q4/8/8/8/3QK3 w - -");
  std::vector<Move> generated = RootList();
  Move capture = FindMove(Searcher().rootMoves, "d1", "d5");
  ASSERT_NE(capture, 0u);
  ASSERT_NE(generated[0], capture) << "the capture must not come first already";
  fixedDepth = 1;
  CaptureOutput([] { Think(THINK_ANALYSE); });
  std::vector<Move> expected = {capture};
  for (Move m : generated)
    if (m != capture) expected.push_back(m);
  EXPECT_EQ(RootList(), expected);
  EXPECT_EQ(Searcher().bestRoot, 0);
}

// The depth limit ends the deepening; a single legal move is played after
// one iteration, but analysed to the full depth.
TEST_F(ThinkTest, IterationsByModeAndDepthLimit) {
  struct Case {
    const char* fen;
    int mode;
    int iterations;
  };
  const Case cases[] = {
      {"4k3/8/8/3q4/8/8/8/3QK3 w - -", THINK_ANALYSE, 4},
      {"7k/8/8/8/8/8/1r6/K1r5 w - -", THINK_ANALYSE, 4},  // Ka1 has only b2
      {"7k/8/8/8/8/8/1r6/K1r5 w - -", THINK_PLAY, 1},
  };
  for (const Case& c : cases) {
    SetRoot(c.fen, 40);
    ClearSearchMemory();
    forceMode = 0;
    computerSide = WHITE;
    fixedDepth = 4;
    std::string out = CaptureOutput([&] { Think(c.mode); });
    EXPECT_EQ(Searcher().rootDepth / 10, c.iterations) << c.fen << " mode " << c.mode;
    bool played = out.find("\nmove ") != std::string::npos;
    EXPECT_EQ(played, c.mode == THINK_PLAY) << out;
    EXPECT_EQ(Thread().inSearch, 0);
    EXPECT_EQ(Thread().endSearch, 0);
  }
  // The played move stands on the board with its score in the game record.
  EXPECT_EQ(mainBoard.gamePly, 41);
  EXPECT_EQ(MoveTo(Thread().gameHistory[40].move), Sq("b2"));
}

// An engine put into force mode during its search plays nothing, though it
// still reports its best move.
TEST_F(ThinkTest, ForceModeAfterTheSearchPlaysNoMove) {
  SetRoot("4k3/8/8/3q4/8/8/8/3QK3 w - -", 40);
  forceMode = 1;  // as "force" leaves it when it arrives during the search
  fixedDepth = 2;
  std::string out = CaptureOutput([] { Think(THINK_PLAY); });
  EXPECT_NE(out.find("Best move 21 is: d1d5 "), std::string::npos) << out;
  EXPECT_EQ(out.find("\nmove "), std::string::npos) << out;
  EXPECT_EQ(mainBoard.gamePly, 40);
}

// The engine resigns with the score just found only when its two moves
// before it in this game scored worse than the threshold too; 0 never
// resigns.
TEST(Resignation, LastThreeScoresInARow) {
  struct Case {
    int threshold;
    std::vector<int> earlier;  // the engine's scores for its earlier moves, its point of view
    int now;
    bool resigns;
  };
  const Case cases[] = {
      {50, {-149, -130}, -142, true},
      {50, {-149, -130, -142}, 613, false},  // winning now
      {50, {-149, 20}, -142, false},         // a good score between
      {50, {-51, -51}, -50, false},          // the threshold itself is not worse
      {50, {-149}, -142, false},             // only two moves in the game
      {0, {-900, -900}, -900, false},        // 0: never
  };
  const char* const shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  const int savedThreshold = resignThreshold;
  for (bool engineBlack : {false, true}) {
    for (const Case& c : cases) {
      CaptureOutput([] { ReadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", mainBoard); });
      mainBoard.gamePly = 0;
      memset(Thread().gameHistory, 0, sizeof(Thread().gameHistory));
      ForgetSavedStates();
      int next = 0;
      auto play = [&](int score, bool scored) {
        const int ply = mainBoard.gamePly;
        SaveStateBeforeMove();
        ASSERT_EQ(ParseUserMove(shuffle[next++ % 4]), 1);
        if (scored) Thread().gameHistory[ply].score = ply % 2 == 0 ? score : -score;
      };
      if (engineBlack) play(0, false);
      for (int score : c.earlier) {
        play(score, true);
        play(0, false);  // the opponent's reply
      }
      resignThreshold = c.threshold;
      EXPECT_EQ(ResignsWith(c.now), c.resigns ? 1 : 0) << c.threshold << " " << c.now << " black " << engineBlack;
    }
  }
  resignThreshold = savedThreshold;
  ForgetSavedStates();
}
