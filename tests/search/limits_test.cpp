// Search limits of the engine interface beyond depth and time: several best
// lines, a clock at zero, bounds in the thinking reports, and the FEN's move
// counters in the game record.
#include <cstdint>
#include <string>
#include <vector>

#include "moves/movetext.h"
#include "search_fixture.h"

namespace {

struct SearchLimitsTest : SearchFixture {
  static std::vector<ThinkingReport> reports;
  static std::vector<Line> lines;
  static void Collect(const ThinkingReport& report) {
    if (report.kind == THINKING_ROOT_MOVE) return;
    reports.push_back(report);
    lines.push_back(*report.line);
  }
  static SearchResult result;
  static void TakeResult(const SearchResult& r) { result = r; }

  void SetUp() override {
    SearchFixture::SetUp();
    reports.clear();
    lines.clear();
    result = {};
    thinkingHook = Collect;
  }
  void TearDown() override {
    thinkingHook = ShowThinking;
    ThisThread(inputPoll) = nullptr;
    SearchFixture::TearDown();
  }
  static void Run(SearchLimits limits) {
    limits.onResult = TakeResult;
    CaptureOutput([&] { SearchPosition(limits); });
  }
};
std::vector<ThinkingReport> SearchLimitsTest::reports;
std::vector<Line> SearchLimitsTest::lines;
SearchResult SearchLimitsTest::result;

std::string Text(Move m) {
  char text[8];
  MoveToText(m, text);
  return text;
}

// The d-pawn takes the queen, the h-pawn the rook, the d-pawn the knight:
// the best lines in that order, whatever the other king moves score.
const char* const THREE_CAPTURES = "7k/8/8/2n1q1r1/3P3P/8/8/1K6 w - -";

}  // namespace

TEST_F(SearchLimitsTest, SeveralLinesComeInRankOrderEachIteration) {
  SetRoot(THREE_CAPTURES);
  SearchLimits limits = {};
  limits.mode = THINK_PLAY;
  limits.depth = 4;
  limits.infinite = 1;
  limits.multiPV = 3;
  Run(limits);
  for (int depth = 1; depth <= 4; depth++) {
    std::vector<std::string> firsts;
    std::vector<int> scores;
    for (size_t i = 0; i < reports.size(); i++) {
      if (reports[i].kind != THINKING_ITERATION || reports[i].ply != depth) continue;
      EXPECT_EQ(reports[i].multiPv, (int)firsts.size() + 1) << "depth " << depth;
      ASSERT_GT(lines[i].count, 0);
      firsts.push_back(Text(lines[i].moves[0]));
      scores.push_back(reports[i].score);
    }
    ASSERT_EQ(firsts.size(), 3u) << "depth " << depth;
    EXPECT_EQ(firsts[0], "d4e5") << "depth " << depth;
    EXPECT_EQ(firsts[1], "h4g5") << "depth " << depth;
    EXPECT_NE(firsts[2], firsts[0]);
    EXPECT_NE(firsts[2], firsts[1]);
    EXPECT_GE(scores[0], scores[1]);
    EXPECT_GE(scores[1], scores[2]);
  }
  EXPECT_EQ(Text(result.move), "d4e5");

  // More lines than moves: every move once. One line reports no rank.
  SetRoot("7k/8/8/8/8/8/8/K7 w - -");
  reports.clear();
  lines.clear();
  limits.depth = 2;
  limits.multiPV = 16;
  Run(limits);
  int lastDepthLines = 0;
  for (const ThinkingReport& r : reports)
    if (r.kind == THINKING_ITERATION && r.ply == 2) lastDepthLines++;
  EXPECT_EQ(lastDepthLines, 3);
  reports.clear();
  limits.multiPV = 1;
  Run(limits);
  for (const ThinkingReport& r : reports) EXPECT_EQ(r.multiPv, 0);
}

// A clock at zero (a negative one counts as zero): the first iteration's
// move, and no second iteration.
TEST_F(SearchLimitsTest, AClockAtZeroAnswersWithTheFirstIteration) {
  struct Case {
    double clock;
    int moveNow;
  };
  for (Case c : {Case{0, 0}, Case{-0.02, 0}, Case{5, 1}}) {
    SetRoot("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    reports.clear();
    comptime = c.clock;
    SearchLimits limits = {};
    limits.mode = THINK_PLAY;
    limits.moveNow = c.moveNow;
    Run(limits);
    ASSERT_FALSE(reports.empty());
    for (const ThinkingReport& r : reports) EXPECT_EQ(r.ply, 1) << c.clock;
    EXPECT_NE(result.move, 0u);
  }
}

// A window that fails is reported as a bound before the re-search; a stop
// during the re-search leaves only the re-search's first move, searched to
// its end and reported as the new best.
TEST_F(SearchLimitsTest, FailedWindowsAreReportedAsBounds) {
  struct Case {
    const char* fen;
    int bound;
  };
  static int stopAtBound;
  for (Case c : {Case{"4k3/8/8/8/8/8/8/Q3K3 w - -", SCORE_LOWER}, Case{"4k3/8/8/8/8/8/8/q3K3 w - -", SCORE_UPPER}}) {
    for (int stop : {0, 1}) {
      Board board = SetRoot(c.fen);
      reports.clear();
      Searcher().lastRootScore = 40;
      Thread().inSearch = 2;
      stopAtBound = stop;
      thinkingHook = [](const ThinkingReport& report) {
        Collect(report);
        if (report.kind == THINKING_BOUND && stopAtBound) Thread().endSearch = 1;
      };
      CaptureOutput([&] { RootSearch(2, board); });
      Thread().endSearch = 0;
      ASSERT_EQ(reports.size() >= 2, true);
      EXPECT_EQ(reports.front().kind, THINKING_BOUND);
      EXPECT_EQ(reports.front().bound, c.bound);
      if (stop) {
        EXPECT_EQ(reports.back().kind, THINKING_STOPPED) << c.fen;
        const ThinkingReport& best = reports[reports.size() - 2];
        EXPECT_EQ(best.kind, THINKING_NEW_BEST) << c.fen;
        EXPECT_EQ(reports.back().score, best.score) << c.fen;
      } else {
        EXPECT_EQ(reports.back().kind, THINKING_ITERATION) << c.fen;
        EXPECT_EQ(reports.back().bound, SCORE_EXACT) << c.fen;
      }
    }
  }
}

// A stop at any point of a search: nothing is reported after it but the
// stop itself, and what the stop leaves (its report, the result's move and
// score) is the last line reported before it, searched to its end. One line,
// three lines, and a ponder search, whose windows are not searched again.
TEST_F(SearchLimitsTest, AStopLeavesOnlyWhatWasSearchedToTheEnd) {
  static uint64_t stopAt;
  static size_t reportsAtStop;
  ThisThread(inputPoll) = [] {
    if (Thread().nodes < stopAt || Thread().endSearch == 3) return;
    StopSearch();
    reportsAtStop = reports.size();
  };
  // The input is polled every 512 nodes.
  systemSpeed = 8000;
  const struct {
    const char* fen;
    int mode;
    int lines;
  } cases[] = {{"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -", THINK_PLAY, 1},
               {THREE_CAPTURES, THINK_PLAY, 3},
               {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -", THINK_PONDER, 1}};
  for (const auto& c : cases) {
    int stops = 0;
    for (stopAt = 512;; stopAt += 2560) {
      SetRoot(c.fen);
      ClearSearchMemory();
      reports.clear();
      lines.clear();
      result = {};
      reportsAtStop = SIZE_MAX;
      SearchLimits limits = {};
      limits.mode = c.mode;
      limits.depth = 5;
      limits.infinite = 1;
      limits.multiPV = c.lines;
      ponderMode = c.mode == THINK_PONDER;
      Run(limits);
      if (reportsAtStop == SIZE_MAX) break;  // the search ended before the stop
      stops++;
      const std::string where = std::string(c.fen) + ", stopped at " + std::to_string(stopAt);
      // The last line of the best rank reported before the stop.
      size_t last = SIZE_MAX;
      for (size_t i = 0; i < reportsAtStop; i++)
        if ((reports[i].kind == THINKING_NEW_BEST || reports[i].kind == THINKING_ITERATION) && reports[i].multiPv <= 1)
          last = i;
      for (size_t i = reportsAtStop; i < reports.size(); i++) {
        ASSERT_EQ(reports[i].kind, THINKING_STOPPED) << where;
        if (c.mode == THINK_PONDER || reports[i].multiPv > 1 || last == SIZE_MAX) continue;
        EXPECT_EQ(reports[i].score, reports[last].score) << where;
        ASSERT_GT(lines[i].count, 0) << where;
        EXPECT_LE(lines[i].count, lines[last].count) << where;
        for (int m = 0; m < lines[i].count; m++) EXPECT_EQ(lines[i].moves[m], lines[last].moves[m]) << where;
      }
      if (c.mode == THINK_PLAY && last != SIZE_MAX) {
        EXPECT_EQ(result.move, lines[last].moves[0]) << where;
        EXPECT_EQ(result.score, reports[last].score) << where;
      }
    }
    EXPECT_GT(stops, 5) << c.fen;
  }
}

// SetPosition, as UCI's "position fen" uses it: the FEN's counters go on in
// the game (the game's half-move is gamePly + gamePlyOffset).
TEST(GameCounters, TheFensHalfMoveClockAndMoveNumberAreKept) {
  struct Case {
    const char* fen;
    int gameHalfMove;
    int fiftyCount;
  };
  const Case cases[] = {
      {"8/8/8/4k3/8/8/8/4K2Q w - - 99 150", 298, 99},
      {"8/8/8/4k3/8/8/8/4K2Q b - - 3 7", 13, 3},
      {"8/8/8/4k3/8/8/8/4K2Q w - -", 2, 0},      // no counters: a set-up position, as before
      {"8/8/8/4k3/8/8/8/4K2Q b - - x y", 3, 0},  // not numbers: the same
  };
  for (const Case& c : cases) {
    CaptureOutput([&] { EXPECT_EQ(SetPosition(c.fen, nullptr, nullptr, 0), 1) << c.fen; });
    EXPECT_EQ(mainBoard.gamePly + gamePlyOffset, c.gameHalfMove) << c.fen;
    EXPECT_EQ(mainBoard.gamePly - Thread().lastIrreversiblePly, c.fiftyCount) << c.fen;
  }
  // Moves after the FEN count on from its values; a pawn move restarts the
  // fifty-move count.
  CaptureOutput([] { SetPosition("4k3/8/8/8/8/8/4P3/4K3 w - - 10 40", "e1d1 e8d8 e2e4 d8e8", nullptr, 0); });
  EXPECT_EQ(mainBoard.gamePly + gamePlyOffset, 82);
  EXPECT_EQ(mainBoard.gamePly - Thread().lastIrreversiblePly, 1);
  // The start position and a new game have no offset.
  CaptureOutput([] { SetPosition(nullptr, "e2e4", nullptr, 0); });
  EXPECT_EQ(mainBoard.gamePly + gamePlyOffset, 1);
}

TEST(GameCounters, AGameLongerThanTheRecordIsRefused) {
  std::string shuffle;
  for (int i = 0; i < GAME_HISTORY_SIZE / 4 + 1; i++) shuffle += " g1f3 g8f6 f3g1 f6g8";
  char bad[16];
  int result = 0;
  CaptureOutput([&] { result = SetPosition(nullptr, shuffle.c_str(), bad, sizeof bad); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(mainBoard.gamePly, MAX_GAME_PLIES);
  EXPECT_STREQ(bad, "g1f3");
}
