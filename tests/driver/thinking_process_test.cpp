// What the thinking lines tell a person at the board: a line that a table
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
bool ReadToDepth(EngineProcess& engine, int depth, std::vector<std::string>& lines, bool ponder = false) {
  const long long deadline = NowMs() + 60000;
  std::string line;
  while (NowMs() < deadline && ReadLine(engine, line, 30000)) {
    lines.push_back(line);
    std::vector<Thought> t = Thoughts({line}, ponder);
    if (!t.empty() && t[0].depth >= depth) return true;
  }
  return false;
}

}  // namespace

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
