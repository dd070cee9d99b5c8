// The search on two threads: the main thread's move is the answer, and the
// depth limit, the node limit and a stop from the input poll hold for the
// helper as well.
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "search/threads.h"
#include "search_fixture.h"

namespace {

struct ThreadsTest : SearchFixture {
  static SearchResult result;
  static int lastDepth;
  static int polls;
  static int stopAtPoll;
  static std::vector<std::pair<int, Move>> iterations;  // depth and first move of each ended iteration
  static void TakeResult(const SearchResult& r) { result = r; }
  static void Collect(const ThinkingReport& report) {
    if (report.kind != THINKING_ITERATION) return;
    lastDepth = report.ply;
    iterations.push_back({report.ply, report.line->count > 0 ? report.line->moves[0] : 0});
  }
  static void StopAfterPolls() {
    if (++polls == stopAtPoll) StopSearch();
  }

  void SetUp() override {
    SearchFixture::SetUp();
    if (MaxSearchThreads() < 2) GTEST_SKIP() << "one hardware thread";
    ASSERT_EQ(SetSearchThreads(2), 2);
    result = {};
    lastDepth = 0;
    polls = 0;
    stopAtPoll = 0;
    iterations.clear();
    thinkingHook = Collect;
    ThisThread(inputPoll) = nullptr;
  }
  void TearDown() override {
    SetSearchThreads(1);
    thinkingHook = ShowThinking;
    SearchFixture::TearDown();
  }
  static void Run(SearchLimits limits) {
    limits.mode = THINK_PLAY;
    limits.onResult = TakeResult;
    CaptureOutput([&] { SearchPosition(limits); });
  }
  static bool IsRootMove(Move m) {
    for (int i = 0; i < Searcher().rootMoveCount; i++)
      if (Searcher().rootMoves[i] == m) return true;
    return false;
  }
};
SearchResult ThreadsTest::result;
int ThreadsTest::lastDepth;
int ThreadsTest::polls;
int ThreadsTest::stopAtPoll;
std::vector<std::pair<int, Move>> ThreadsTest::iterations;

const char* const MIDDLE_GAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ -";

}  // namespace

TEST_F(ThreadsTest, DepthLimitAndMateHoldOnTwoThreads) {
  SetRoot("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -");
  SearchLimits limits = {};
  limits.depth = 6;
  limits.infinite = 1;
  Run(limits);
  EXPECT_EQ(result.move, FindMove(Searcher().rootMoves, "d1", "d8"));

  SetRoot(MIDDLE_GAME);
  limits.depth = 7;
  Run(limits);
  EXPECT_EQ(lastDepth, 7);
  EXPECT_TRUE(IsRootMove(result.move));
  // The helper searched too, and is idle now: the count stays.
  const uint64_t total = SearchedNodes();
  EXPECT_GT(total, Thread().nodes);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(SearchedNodes(), total);
}

// Whichever thread ends an iteration first, the main thread reports each
// depth at most once and in order, and plays the move of the last line.
TEST_F(ThreadsTest, IterationsEndInOrderWhicheverThreadEndsThem) {
  const char* const positions[] = {MIDDLE_GAME, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"};
  for (const char* fen : positions) {
    for (int run = 0; run < 2; run++) {
      SetRoot(fen);
      iterations.clear();
      SearchLimits limits = {};
      limits.depth = 5;
      limits.infinite = 1;
      Run(limits);
      ASSERT_FALSE(iterations.empty()) << fen;
      for (size_t i = 1; i < iterations.size(); i++) EXPECT_GT(iterations[i].first, iterations[i - 1].first) << fen;
      EXPECT_EQ(iterations.back().first, 5) << fen;
      EXPECT_TRUE(IsRootMove(result.move)) << fen;
      EXPECT_EQ(result.move, iterations.back().second) << fen;
    }
  }
}

TEST_F(ThreadsTest, NodeLimitCountsEveryThread) {
  SetRoot(MIDDLE_GAME);
  SearchLimits limits = {};
  limits.infinite = 1;
  limits.nodes = 60000;
  Run(limits);
  EXPECT_TRUE(IsRootMove(result.move));
  EXPECT_GE(SearchedNodes(), 60000u);
  EXPECT_LE(SearchedNodes(), 60000u + 15000u);
  EXPECT_LT(Thread().nodes, 60000u);  // the main thread's share
}

TEST_F(ThreadsTest, StopFromThePollEndsEveryThread) {
  SetRoot(MIDDLE_GAME);
  systemSpeed = 0;  // polls every 1024 nodes
  ThisThread(inputPoll) = StopAfterPolls;
  stopAtPoll = 40;
  SearchLimits limits = {};
  limits.infinite = 1;
  Run(limits);
  ThisThread(inputPoll) = nullptr;
  EXPECT_GE(polls, stopAtPoll);
  EXPECT_TRUE(IsRootMove(result.move));
  const uint64_t total = SearchedNodes();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(SearchedNodes(), total);

  // Back to one thread: the search is the single-thread one again.
  ASSERT_EQ(SetSearchThreads(1), 1);
  limits = {};
  limits.depth = 5;
  Run(limits);
  EXPECT_EQ(SearchedNodes(), Thread().nodes);
}
