// What the thinking lines tell a person at the board. A search that a
// command stops (the analysis left, a move arriving during the analysis or
// the ponder search) shows nothing more of the iteration it cut off: its
// lines are those of the same search run on undisturbed, up to the stop (the
// search is the same node for node from a new game). And a line that a table
// hit cut short is continued from the table's moves, in one line and in
// several.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "process.h"
#include "protocol_helpers.h"

namespace {

// A thinking line, behind "# " for a ponder search: depth, score,
// centiseconds, nodes, moves.
const std::regex THOUGHT("(# )? ?([0-9]+) +(-?[0-9]+) +[0-9]+ +([0-9]+) (.*)");

struct Thought {
  int depth;
  std::string said;  // depth, score, nodes and moves: all but the time
  std::vector<std::string> moves;
};

Thought ThoughtOf(int depth, const std::string& said, const std::string& moves) {
  Thought t{depth, said, {}};
  const std::regex word("[^ ]+");
  for (auto w = std::sregex_iterator(moves.begin(), moves.end(), word); w != std::sregex_iterator(); ++w)
    t.moves.push_back(w->str());
  return t;
}

// The thinking lines among lines: of ponder searches, or of the others.
std::vector<Thought> Thoughts(const std::vector<std::string>& lines, bool ponder = false) {
  std::vector<Thought> found;
  for (const std::string& line : lines) {
    std::smatch m;
    if (!std::regex_match(line, m, THOUGHT) || m[1].matched != ponder) continue;
    found.push_back(ThoughtOf(std::stoi(m[2]), m[2].str() + " " + m[3].str() + " " + m[4].str() + " " + m[5].str(), m[5]));
  }
  return found;
}

// Reads until a thinking line (of a ponder search when ponder) of depth or
// deeper; every line read goes to lines.
// (The sanitizer builds search some twenty times slower.)
bool ReadToDepth(EngineProcess& engine, int depth, std::vector<std::string>& lines, bool ponder = false) {
  const long long deadline = NowMs() + 300000;
  std::string line;
  while (NowMs() < deadline && ReadLine(engine, line, 120000)) {
    lines.push_back(line);
    std::vector<Thought> t = Thoughts({line}, ponder);
    if (!t.empty() && t[0].depth >= depth) return true;
  }
  return false;
}

// The lines of a stopped search must be those the search shows when it
// runs on: a stray line of the iteration the stop cut off differs.
void ExpectBeginningOf(const std::vector<Thought>& reference, const std::vector<Thought>& shown,
                       const std::string& what) {
  ASSERT_FALSE(shown.empty()) << what;
  ASSERT_LE(shown.size(), reference.size()) << what << ": the stopped search went past the reference";
  for (size_t i = 0; i < shown.size(); i++) EXPECT_EQ(shown[i].said, reference[i].said) << what << ", line " << i;
}

}  // namespace

// "exit", and a move, during the analysis of the start position.
TEST(ThinkingProcess, AnAnalysisStoppedShowsNothingOfTheIterationItCutOff) {
  TempDir dir;
  EngineProcess engine;
  Start(engine, dir);
  Send(engine, {"xboard", "post", "new", "force", "analyze"});
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadToDepth(engine, 8, lines));
  Replies(engine, {"exit"});
  lines.pop_back();  // the first line of depth 8: all before it is whole
  const std::vector<Thought> reference = Thoughts(lines);

  // Stopped once the first line of depth 5, or 6, is out.
  const struct {
    std::string stop;
    int depth;
  } stops[] = {{"exit", 5}, {"usermove e2e4", 5}, {"exit", 6}, {"usermove e2e4", 6}};
  for (const auto& [stop, depth] : stops) {
    Send(engine, {"new", "force", "analyze"});
    lines.clear();
    ASSERT_TRUE(ReadToDepth(engine, depth, lines)) << stop;
    // The ping waits for the stopped search's last word.
    std::vector<std::string> more = Replies(engine, {stop});
    lines.insert(lines.end(), more.begin(), more.end());
    // After the move the analysis starts again at depth 1, on the new position.
    std::vector<Thought> shown = Thoughts(lines);
    for (size_t i = 1; i < shown.size(); i++)
      if (shown[i].depth == 1) shown.resize(i);
    ExpectBeginningOf(reference, shown, stop + " after depth " + std::to_string(depth));
    if (stop != "exit") Replies(engine, {"exit"});
  }
}

// The engine's only move, then pondering on the guessed reply: the real
// reply stops the ponder search.
TEST(ThinkingProcess, APonderSearchStoppedByTheMoveShowsNothingOfTheIterationItCutOff) {
  // White's knight must block the rook's check.
  const char* const onlyMove = "6k1/pp3ppp/2n1b3/8/P7/1P5N/5PPP/r6K w - - 0 1";
  TempDir dir;
  EngineProcess engine;
  Start(engine, dir);
  Send(engine, {"xboard", "post", "hard", "time 600000", "otim 600000"});
  std::vector<Thought> reference;
  // The ponder search run on, then stopped by the reply at two depths.
  for (int stopAt : {0, 7, 8}) {
    Send(engine, {"new", "force", std::string("setboard ") + onlyMove, "go"});
    ASSERT_EQ(ReadEngineMove(engine), "h3g1");
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadToDepth(engine, stopAt == 0 ? 10 : stopAt, lines, true)) << "no ponder lines";
    if (stopAt == 0) {
      lines.pop_back();  // the first line of depth 10: all before it is whole
      Replies(engine, {"force"});
      reference = Thoughts(lines, true);
      continue;
    }
    std::vector<std::string> more = Replies(engine, {"g8f8", "force"});
    lines.insert(lines.end(), more.begin(), more.end());
    ExpectBeginningOf(reference, Thoughts(lines, true), "the reply at depth " + std::to_string(stopAt));
  }
}

// A position analysed before comes back out of the table at once: every
// depth's line is whole (legal, more than one move), in one line and in two,
// in both protocols.
TEST(ThinkingProcess, APositionInTheTableShowsWholeLines) {
  const char* const fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  auto expectWholeLines = [&](const std::vector<Thought>& shown, const std::string& what) {
    ASSERT_FALSE(shown.empty()) << what;
    for (const Thought& t : shown) {
      if (t.depth < 2) continue;
      EXPECT_GE(t.moves.size(), 2u) << what << ": " << t.said;
      EXPECT_FALSE(LegalMoves(fen, t.moves).empty()) << what << ": " << t.said;
    }
  };
  for (int multiPv : {1, 2}) {
    const std::string what = "xboard, " + std::to_string(multiPv) + " line(s)";
    TempDir dir;
    EngineProcess engine;
    Start(engine, dir);
    Send(engine, {"xboard", "post", "option MultiPV=" + std::to_string(multiPv), "new", "force",
                  std::string("setboard ") + fen, "analyze"});
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadToDepth(engine, 7, lines)) << what;
    Replies(engine, {"exit"});
    Send(engine, {"analyze"});
    lines.clear();
    ASSERT_TRUE(ReadToDepth(engine, 6, lines)) << what;
    Replies(engine, {"exit"});
    expectWholeLines(Thoughts(lines), what);
  }

  TempDir dir;
  EngineProcess engine;
  ASSERT_TRUE(StartEngine(engine, dir.path));
  Send(engine, {"uci", "setoption name MultiPV value 2", "position fen " + std::string(fen)});
  std::vector<std::string> pvs;
  for (int run = 0; run < 2; run++) {
    Send(engine, {"go depth 6"});
    pvs.clear();
    std::string line;
    while (ReadLine(engine, line, 60000) && line.rfind("bestmove", 0) != 0) pvs.push_back(line);
  }
  std::vector<Thought> shown;
  const std::regex info("info depth ([0-9]+) .* pv (.*)");
  for (const std::string& line : pvs) {
    std::smatch m;
    if (std::regex_match(line, m, info)) shown.push_back(ThoughtOf(std::stoi(m[1]), line, m[2]));
  }
  expectWholeLines(shown, "UCI, two lines");
}
