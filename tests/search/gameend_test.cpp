/*
 * Tests of CheckGameEnd on positions loaded straight into mainBoard. Each check turns the returned
 * flag and the captured output into one string, "1:" or "0:" followed by what was printed. Each
 * test calls SetPosition first, then Play and then Adjudicate.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/fen.h"
#include "capture.h"
#include "base/state.h"
#include "search/engine.h"
#include "search/gameend.h"
#include "moves/parsemove.h"

namespace {

void SetPosition(const char* fen, int gamePly = 0) {
  // Clears history, the irreversible-move ply and the book line so one test's game state cannot
  // reach the next test.
  memset(Thread().gameHistory, 0, sizeof(Thread().gameHistory));
  ReadFen(fen, mainBoard);
  mainBoard.gamePly = gamePly;
  Thread().lastIrreversiblePly = 0;
  bookLine[0] = 0;
}

std::string Adjudicate() {
  int result = -1;
  std::string out = CaptureOutput([&] { result = CheckGameEnd(mainBoard); });
  // For example, a mate with Black winning reads "1:0-1 {black wins}\n", and a game still going
  // reads "0:".
  return (result ? "1:" : "0:") + out;
}

void Play(std::initializer_list<const char*> moves) {
  for (const char* m : moves) ASSERT_EQ(ParseUserMove(m), 1) << m;
}

}  // namespace

TEST(GameEnd, MateStalemateAndMaterial) {
  struct Case {
    const char* fen;
    const char* expected;
  } cases[] = {
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -", "1:0-1 {black wins}\n"},
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - -", "1:1-0 {white wins}\n"},
      {"7k/5Q2/8/8/8/8/8/6K1 b - -", "1:1/2-1/2 {stalemate}\n"},
      {"4k3/8/8/8/8/8/8/4K3 w - -", "1:1/2-1/2 {drawn - insufficient material}\n"},
      {"4k3/8/8/8/8/8/8/4KN2 w - -", "1:1/2-1/2 {drawn - insufficient material}\n"},
      {"4k3/8/8/8/8/8/8/4Kb2 w - -", "1:1/2-1/2 {drawn - insufficient material}\n"},
      {"4k3/8/8/8/8/8/8/4KR2 w - -", "0:"},
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", "0:"},
      {"4k3/8/8/8/8/8/8/3NKN2 w - -", "0:"},
  };
  for (const auto& c : cases) {
    SetPosition(c.fen);
    EXPECT_EQ(Adjudicate(), c.expected) << c.fen;
  }
}

TEST(GameEnd, RepetitionNeedsTheFourthOccurrence) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  // Each cycle of four knight moves returns to the position after g1f3.
  Play({"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8", "g1f3"});
  EXPECT_EQ(Adjudicate(), "0:");  // third occurrence of the position after g1f3
  Play({"g8f6", "f3g1", "f6g8", "g1f3"});
  EXPECT_EQ(Adjudicate(), "1:1/2-1/2 {drawn by repetition}\n");
}

TEST(GameEnd, FiftyMoveRuleAt105HalfMoves) {
  SetPosition("4k3/8/8/8/8/8/8/R3K3 w - -", 104);
  EXPECT_EQ(Adjudicate(), "0:");
  // The count runs from lastIrreversiblePly: 105 - 0 reaches the limit, while 105 - 1 = 104 below
  // does not.
  mainBoard.gamePly = 105;
  EXPECT_EQ(Adjudicate(), "1:1/2-1/2 {drawn by 50 move rule}\n");
  Thread().lastIrreversiblePly = 1;
  EXPECT_EQ(Adjudicate(), "0:");
}

// Adjudication claims only results; resigning is the think driver's
// decision on the score it has just found.
TEST(GameEnd, NeverResigns) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 7);
  // These globals are shared with other tests, so they are saved here and put back at the end.
  int savedSide = computerSide, savedThreshold = resignThreshold;
  computerSide = WHITE;
  resignThreshold = 100;
  // Scores far below the resign threshold are placed in entries 0, 2 and 4 of the history, yet
  // adjudication still reports no result.
  for (int i = 0; i < 6; i += 2) Thread().gameHistory[i].score = -5000;
  EXPECT_EQ(Adjudicate(), "0:");
  computerSide = savedSide;
  resignThreshold = savedThreshold;
}
