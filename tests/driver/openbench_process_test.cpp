// A distributed tester's worker (OpenBench) builds the engine with
// `make EXE=NAME` in a fresh checkout, runs `./NAME bench` with nothing on
// standard input, several at once, and reads the signature and the speed
// from the output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "process.h"

namespace {

// The worker's reading: from the last line up, the first number followed by
// "nodes" and the first followed by "nps".
struct BenchFigures {
  std::string nodes;
  std::string nps;
};

BenchFigures ReadBenchFigures(const std::vector<std::string>& lines) {
  BenchFigures figures;
  const std::regex nodes("([0-9]+) nodes");
  const std::regex nps("([0-9]+) nps");
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    std::smatch match;
    if (figures.nodes.empty() && std::regex_search(*line, match, nodes)) figures.nodes = match[1];
    if (figures.nps.empty() && std::regex_search(*line, match, nps)) figures.nps = match[1];
  }
  return figures;
}

TEST(OpenBench, MakeExeBuildsTheEngineAndTwoBenchRunsAtOnceAgree) {
  SKIP_FOR_WINDOWS_ENGINE("make EXE=NAME builds the Linux engine");
  TempDir dir;
  const std::string tree = dir.File("checkout");
  const std::string copy = "mkdir '" + tree + "' && tar -C '" QUORVEL_SOURCE_DIR
                           "' --exclude=./.git --exclude='./build*' -cf - . | tar -C '" + tree + "' -xf -";
  ASSERT_EQ(system(copy.c_str()), 0);
  const std::string build = "cd '" + tree + "' && nice make EXE=quorvel-ob JOBS=2 >'" + dir.File("make.out") + "' 2>&1";
  ASSERT_EQ(system(build.c_str()), 0) << ReadTextFile(dir.File("make.out"));
  const std::string binary = tree + "/quorvel-ob";

  EngineProcess first, second;
  ASSERT_TRUE(StartEngine(first, tree, binary, "bench"));
  ASSERT_TRUE(StartEngine(second, tree, binary, "bench"));
  CloseInput(first);
  CloseInput(second);
  std::vector<std::string> lines[2];
  std::string line;
  // Both pipes are drained in turn, so neither run blocks on a full pipe.
  // The worker allows a run 60 seconds.
  EngineProcess* engines[2] = {&first, &second};
  bool open[2] = {true, true};
  const auto start = std::chrono::steady_clock::now();
  while ((open[0] || open[1]) && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    for (int i = 0; i < 2; i++) {
      if (!open[i]) continue;
      if (ReadLine(*engines[i], line, 100)) {
        lines[i].push_back(line);
      } else if (engines[i]->outputEnded) {
        open[i] = false;
      }
    }
  }
  EXPECT_FALSE(open[0] || open[1]) << "a bench run took longer than 60 s";
  for (int i = 0; i < 2; i++) {
    ASSERT_TRUE(WaitForExit(*engines[i], 10000));
    EXPECT_EQ(engines[i]->exitStatus, 0);
    const BenchFigures figures = ReadBenchFigures(lines[i]);
    EXPECT_EQ(figures.nodes, "24848700") << "run " << i;
    EXPECT_TRUE(std::regex_match(figures.nps, std::regex("[1-9][0-9]*"))) << "run " << i;
  }
}

}  // namespace
