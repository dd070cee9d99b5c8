// "quorvel bench": the short benchmark from the command line, as benchmark
// clients run it.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "process.h"
#include "search/threads.h"

namespace {

// The node count is the search's signature at the default hash size: it
// changes only when the search changes, and must be the same in every build.
// A configuration file asking for another hash size is not read, and the
// run goes on with its standard input closed.
TEST(ShortBench, CommandLineRunEndsWithAFixedNodeCountAndItsSpeed) {
  TempDir dir;
  WriteTextFile(dir.File("Quorvel.rc"), "hash 1\n");
  EngineProcess engine;
  ASSERT_TRUE(StartEngine(engine, dir.path, "", "bench"));
  CloseInput(engine);
  std::vector<std::string> lines;
  std::string line;
  while (ReadLine(engine, line, 600000)) lines.push_back(line);
  ASSERT_TRUE(WaitForExit(engine, 10000));
  EXPECT_EQ(engine.exitStatus, 0);
  ASSERT_GE(lines.size(), 4u);
  const size_t n = lines.size();
  EXPECT_EQ(lines[n - 4], "Total elapsed time " + lines[n - 4].substr(19));
  EXPECT_TRUE(std::regex_match(lines[n - 3], std::regex("Short bench time: [0-9]+\\.[0-9]{3} seconds")))
      << lines[n - 3];
  EXPECT_EQ(lines[n - 2], "24848700 nodes");
  EXPECT_TRUE(std::regex_match(lines[n - 1], std::regex("[1-9][0-9]* nps"))) << lines[n - 1];
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "testpos1");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Total bench nodes: 24848700"), lines.end());
  EXPECT_EQ(ReadTextFile(dir.File("Quorvel.log")), "");
}

// A thread count that is no whole number from 1 to the machine's threads is
// refused, from the command line and at the console, before any search.
TEST(ShortBench, RefusesABadThreadCount) {
  const std::string most = std::to_string(MaxSearchThreads());
  for (const char* word : {"0", "x", "2x", "-1", "100000"}) {
    const std::string message = "Error (bench threads must be 1 to " + most + "): " + word;
    TempDir dir;
    EngineProcess commandLine;
    ASSERT_TRUE(StartEngineWithArguments(commandLine, dir.path, {"bench", word}));
    std::string line;
    ASSERT_TRUE(ReadLine(commandLine, line, 10000)) << word;
    EXPECT_EQ(line, message);
    ASSERT_TRUE(WaitForExit(commandLine, 10000));
    EXPECT_EQ(commandLine.exitStatus, 1) << word;

    EngineRun console = RunEngine(std::string("bench short ") + word + "\nquit\n", dir.path);
    EXPECT_NE(console.output.find(message + "\n"), std::string::npos) << console.output;
    EXPECT_EQ(console.output.find("testpos1"), std::string::npos) << word;
  }
}

}  // namespace
