// The console tools a tester drives by hand: the perft self-test, built-in
// positions, the benchmark, status, history and the EPD runner.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "process.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Lines of output that start with prefix, in order.
std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : SplitLines(output))
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

TEST(ConsoleTools, SelfTestPassesOnAllFivePositions) {
  TempDir dir;
  EngineRun run = RunEngine("test\nd\nquit\n", dir.path, 600000);
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  const std::vector<std::string> counts = LinesStartingWith(run.output, "perft 5: ");
  ASSERT_EQ(counts.size(), 5u) << run.output;
  const char* totals[] = {"4865609", "193690690", "18365789", "39918895", "846746"};
  for (int i = 0; i < 5; i++) EXPECT_EQ(counts[i].rfind(std::string("perft 5: ") + totals[i] + " nodes", 0), 0u);
  EXPECT_EQ(LinesStartingWith(run.output, "pass").size(), 5u);
  EXPECT_FALSE(Contains(run.output, "FAIL!"));
  EXPECT_EQ(LinesStartingWith(run.output, "Total time: ").size(), 1u);
  // The board is left at the last test position.
  EXPECT_TRUE(Contains(run.output, "7r/p5p1/5k2/P2pNp1P/1P1P2p1/6K1/5P2/8 w - -")) << run.output;
}

// "help" lists the commands in groups, one line each, and "help WORD" says
// more about one; it is no protocol command: after "xboard" its lines are
// comments, UCI does not know it, and every other reply stays as it was.
TEST(ConsoleTools, HelpListsTheCommandsAndSaysMoreAboutOne) {
  TempDir dir;
  EngineRun run = RunEngine("help\nping 1\nhelp perft\nhelp d\nhelp nonsense\nhelpme\nping 2\nquit\n", dir.path);
  const std::string output = run.output.substr(run.output.find("# Generated "));
  std::vector<std::string> lines = SplitLines(output);
  lines.erase(lines.begin());  // the random-number line
  size_t pong = 0;
  while (pong < lines.size() && lines[pong] != "pong 1") pong++;
  ASSERT_LT(pong, lines.size()) << output;
  const std::vector<std::string> list(lines.begin(), lines.begin() + pong);
  const std::vector<std::string> groups = {"Game and protocol commands:", "Analysis:", "Testing tools:", "Settings:"};
  std::vector<std::string> seen;
  for (const std::string& line : list)
    if (line.back() == ':') seen.push_back(line);
  EXPECT_EQ(seen, groups);
  EXPECT_EQ(list.front(), "Commands, one line each (\"help WORD\" says more about one).");
  EXPECT_GT(list.size(), 50u);
  for (const char* command : {"new ", "analyze ", "perft N ", "bench [short [THREADS]] ", "option NAME=VALUE "})
    EXPECT_EQ(LinesStartingWith(output, command).size(), 1u) << command;
  const std::vector<std::string> more(lines.begin() + pong + 1, lines.end());
  ASSERT_GE(more.size(), 7u) << output;
  EXPECT_EQ(more[0], "perft N: count the leaves of the move tree N plies deep (0 to 13).");
  EXPECT_NE(more[1].find("make/unmake"), std::string::npos) << more[1];  // and more about it
  EXPECT_EQ(LinesStartingWith(output, "display  or  d: show the board.").size(), 1u);
  EXPECT_EQ(LinesStartingWith(output, "No command nonsense; \"help\" lists them.").size(), 1u);
  EXPECT_EQ(LinesStartingWith(output, "Error (unknown command): helpme").size(), 1u);

  // "help option" names every option the xboard protocol offers.
  run = RunEngine("xboard\nprotover 2\nhelp option\nquit\n", dir.path);
  std::smatch name;
  std::vector<std::string> offered;
  for (const std::string& line : SplitLines(run.output))
    if (std::regex_match(line, name, std::regex("feature option=\"(.*) -[a-z]+ .*"))) offered.push_back(name[1]);
  EXPECT_GE(offered.size(), 7u) << run.output;
  const std::string help = run.output.substr(run.output.find("# option NAME=VALUE"));
  for (const std::string& option : offered) EXPECT_NE(help.find(option + "="), std::string::npos) << option;

  // After "xboard" the list is comments; in UCI there is no such command.
  run = RunEngine("xboard\nhelp\nquit\n", dir.path);
  const std::vector<std::string> commented = LinesStartingWith(run.output, "# Analysis:");
  EXPECT_EQ(commented.size(), 1u) << run.output;
  EXPECT_TRUE(LinesStartingWith(run.output, "Analysis:").empty());
  run = RunEngine("uci\nhelp\nquit\n", dir.path);
  EXPECT_EQ(LinesStartingWith(run.output, "info string unknown command help").size(), 1u) << run.output;
}

TEST(ConsoleTools, SetLoadsBuiltInPositionsAndIgnoresUnknownNames) {
  struct Case {
    const char* name;
    std::string expected;  // lines that follow the command, up to the next "d"
  };
  const Case cases[] = {
      {"kiwi", "kiwi: r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -\n"},
      {"bench", "FEN3: 1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - -\n"},
      {"55", "parsed: bm=Nxe3\nfine70: r4rk1/n1pp1ppp/p7/1pqPp3/6n1/PB1PPN1P/1PP3P1/R3QRK1 b - - bm Nxe3\n"},
      {"nosuch", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    EngineRun run = RunEngine(std::string("set ") + c.name + "\nping 1\nquit\n", dir.path);
    const size_t welcome = run.output.find("# Generated ");
    const size_t start = run.output.find('\n', welcome) + 1;
    const size_t pong = run.output.find("pong 1\n");
    ASSERT_NE(pong, std::string::npos) << run.output;
    EXPECT_EQ(run.output.substr(start, pong - start).find(c.expected), 0u) << c.name << "\n" << run.output;
    if (c.expected.empty()) {
      EXPECT_EQ(pong, start) << run.output;
    }
  }
}

// The full benchmark runs for many minutes; its lines and total are checked
// on shallow depths by the unit tests. Here: "quit" ends it, and the short
// one, at once; the short one still prints its closing figures.
TEST(ConsoleTools, QuitEndsTheBenchmarks) {
  struct Case {
    const char* command;
    bool isShort;
  };
  for (const Case& c : {Case{"bench", false}, Case{"bench short", true}}) {
    TempDir dir;
    WriteTextFile(dir.File("Quorvel.rc"), "hash 16\n");
    EngineProcess engine;
    ASSERT_TRUE(StartEngine(engine, dir.path));
    ASSERT_TRUE(SendLine(engine, c.command));
    ASSERT_TRUE(ReadUntil(engine, "testpos1", nullptr, 60000)) << c.command;
    ASSERT_TRUE(SendLine(engine, "quit"));
    std::vector<std::string> rest;
    EXPECT_TRUE(ReadUntil(engine, "Received quit. Need to exit game.", &rest, 60000)) << c.command;
    EXPECT_TRUE(WaitForExit(engine, 10000));
    std::string line;
    while (ReadLine(engine, line, 1000)) rest.push_back(line);
    bool shortFigures = false;
    for (const std::string& l : rest) {
      EXPECT_NE(l, "testpos3") << c.command << ": the benchmark went on after quit";
      if (l.rfind("Short bench time: ", 0) == 0) shortFigures = true;
    }
    EXPECT_EQ(shortFigures, c.isShort) << c.command;
  }
}

TEST(ConsoleTools, StatusReportsFlagsDepthAndAnEmptyTable) {
  TempDir dir;
  WriteTextFile(dir.File("Quorvel.rc"), "hash 1\n");
  EngineRun run = RunEngine("status\nquit\n", dir.path);
  EXPECT_TRUE(Contains(run.output, "inSearch=0 endSearch=1 inPonder=0\nfixedDepth=0\n")) << run.output;
  EXPECT_TRUE(Contains(run.output, "Hash table: 41666 entries, 0.000000 filled = 0.000000 pct filled.\n"))
      << run.output;
}

TEST(ConsoleTools, HistoryListsTheGameMoves) {
  TempDir dir;
  EngineRun empty = RunEngine("new\nhistory\nping 1\nquit\n", dir.path);
  const size_t pong = empty.output.find("pong 1\n");
  ASSERT_NE(pong, std::string::npos);
  EXPECT_FALSE(Contains(empty.output.substr(0, pong), "move 0, ")) << empty.output;

  EngineRun played = RunEngine("new\nforce\nusermove e2e4\nusermove e7e5\nh\nquit\n", dir.path);
  EXPECT_TRUE(Contains(played.output, "move 0, (P)e2e4( )spec=0 score: 0\nmove 1, (p)e7e5( )spec=0 score: 0\n"))
      << played.output;
}

// A small suite: two positions, an empty line, an unknown opcode, a best
// move the reader cannot find and one it finds twice over.
TEST(ConsoleTools, EpdScoreWritesTheAnalysisFile) {
  TempDir dir;
  WriteTextFile(dir.File("suite.epd"),
                "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#; id \"mate1\";\r\n"
                "\r\n"
                "4k3/8/8/8/8/8/4K3/R6R w - - bm Rd1; id \"two\"; xyz 5;\r\n");
  std::vector<std::string> output;
  ASSERT_TRUE(RunUntilLine(dir.path, "epdscore suite.epd 0\n", "Done EPD", &output));
  std::string run;
  for (const std::string& line : output) run += line + "\n";
  EXPECT_TRUE(Contains(run, "analysis file: suite.epd.ban   time:  1.00 sec\n")) << run;
  EXPECT_TRUE(Contains(run, "not parsed:")) << run;
  const std::vector<std::string> lines = SplitLines(ReadTextFile(dir.File("suite.epd.ban")));
  ASSERT_GE(lines.size(), 3u) << ReadTextFile(dir.File("suite.epd.ban"));
  EXPECT_EQ(lines[0], "analysis file: suite.epd.ban   time:  1.00 sec");
  EXPECT_EQ(lines[1].rfind("\"mate1\"     Rd8#     d1d8  1  31990 ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("\"two\"      Rd1     MULT ", 0), 0u) << lines[2];
  EXPECT_TRUE(lines.size() == 3 || (lines.size() == 4 && lines[3].empty()));
}

// Each line of a suite is a position of its own, however long the suite:
// 120 mates in one with the rook on one of five files, and line 110 is
// searched and scored as its own, not judged a game drawn by the fifty-move
// rule of a game made of the lines before it.
TEST(ConsoleTools, EpdScoreSearchesEveryLineOfALongSuite) {
  TempDir dir;
  const char* const firstRanks[] = {"R5K1", "1R4K1", "2R3K1", "3R2K1", "4R1K1"};
  std::string suite;
  for (int n = 1; n <= 120; n++) {
    const int f = (n - 1) % 5;
    suite += std::string("6k1/5ppp/8/8/8/8/5PPP/") + firstRanks[f] + " w - - bm R" + (char)('a' + f) + "8#; id \"p" +
             std::to_string(n) + "\";\n";
  }
  WriteTextFile(dir.File("suite.epd"), suite);
  WriteTextFile(dir.File("Quorvel.rc"), "hash 1\n");
  std::vector<std::string> output;
  ASSERT_TRUE(RunUntilLine(dir.path, "sd 1\nepdscore suite.epd 0\n", "Done EPD", &output, 120000));
  std::string run;
  for (const std::string& line : output) run += line + "\n";
  EXPECT_FALSE(Contains(run, "1/2-1/2")) << run;
  EXPECT_FALSE(Contains(run, "Entering forcemode")) << run;
  const std::vector<std::string> lines = SplitLines(ReadTextFile(dir.File("suite.epd.ban")));
  ASSERT_GE(lines.size(), 121u);
  // Line 110 has the rook on the e-file: Re8 mates.
  EXPECT_EQ(lines[110].rfind("\"p110\"     Re8#     e1e8  1  31990 ", 0), 0u) << lines[110];
  for (int n = 1; n <= 120; n++) {
    const char f = (char)('a' + (n - 1) % 5);
    EXPECT_TRUE(Contains(lines[n], std::string(" ") + f + "1" + f + "8 ")) << lines[n];
  }
}

// The "hmvc" operation sets the line's fifty-move count: at 99 every reply
// of a queen-up position reaches 100 and scores as a draw. A line that
// cannot be searched says so in the analysis file.
TEST(ConsoleTools, EpdScoreTakesTheFiftyMoveCountAndNamesUnsearchedLines) {
  TempDir dir;
  WriteTextFile(dir.File("suite.epd"),
                "4k3/8/8/8/8/8/8/Q3K3 w - - id \"fresh\";\n"
                "4k3/8/8/8/8/8/8/Q3K3 w - - hmvc 99; id \"fifty\";\n"
                "7k/5Q2/6K1/8/8/8/8/8 b - - id \"stale\";\n"
                "no position here\n"
                "4k3/8/8/8/8/8/8/Q3K3 w - - id \"last\";\n");
  WriteTextFile(dir.File("Quorvel.rc"), "hash 1\n");
  std::vector<std::string> output;
  ASSERT_TRUE(RunUntilLine(dir.path, "sd 2\nepdscore suite.epd 0\n", "Done EPD", &output));
  const std::vector<std::string> lines = SplitLines(ReadTextFile(dir.File("suite.epd.ban")));
  ASSERT_GE(lines.size(), 6u) << ReadTextFile(dir.File("suite.epd.ban"));
  auto score = [](const std::string& line) {
    char id[32];
    int depth = 0, value = 0;
    return sscanf(line.c_str(), "%31s %d %d", id, &depth, &value) == 3 ? value : -99999;
  };
  EXPECT_GT(score(lines[1]), 500) << lines[1];
  EXPECT_EQ(score(lines[2]), 0) << lines[2];
  EXPECT_EQ(lines[3], "\"stale\" line 3 not searched: no legal move (stalemate)");
  EXPECT_EQ(lines[4], "line 4 not searched: not a position");
  EXPECT_GT(score(lines[5]), 500) << lines[5];
}

TEST(ConsoleTools, EpdScoreOnAMissingFile) {
  TempDir dir;
  EngineRun run = RunEngine("epdscore nosuch.epd 1\nping 2\nquit\n", dir.path);
  EXPECT_TRUE(Contains(run.output, "Cannot open EPD file.\npong 2\n")) << run.output;
}

}  // namespace
