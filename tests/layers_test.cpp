// The layer rule of the source tree: a file includes headers of its own
// folder and of the layers below it, never of one above, and a front end
// never includes another. From the bottom: base, board, moves, search,
// book, driver (the process core), console (the console tools), the
// protocol front ends xboard and uci side by side, and program (the entry
// that chooses the protocol).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Layer {
  const char* folder;
  int rank;
};

// Folders of one rank are front ends side by side: neither includes the other.
const Layer layers[] = {{"base", 0},    {"board", 1},  {"moves", 2}, {"search", 3}, {"book", 4},
                        {"driver", 5},  {"console", 6}, {"xboard", 7}, {"uci", 7},   {"program", 8}};

int LayerRank(const std::string& folder) {
  for (const Layer& layer : layers)
    if (folder == layer.folder) return layer.rank;
  return -1;
}

}  // namespace

TEST(Layers, NoFileIncludesALayerAboveItsOwn) {
  namespace fs = std::filesystem;
  const fs::path source = fs::path(QUORVEL_SOURCE_DIR) / "src";
  const std::regex include("^\\s*#\\s*include\\s*\"([a-z]+)/[^\"]+\"");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string folder = entry.path().parent_path().filename().string();
    const int own = LayerRank(folder);
    ASSERT_GE(own, 0) << entry.path() << " lies outside the known layers";
    files++;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, match, include)) continue;
      const int target = LayerRank(match[1]);
      EXPECT_GE(target, 0) << folder << "/" << entry.path().filename().string() << ": " << line;
      EXPECT_TRUE(match[1] == folder || target < own)
          << folder << "/" << entry.path().filename().string()
          << " includes a higher layer or another front end: " << line;
    }
  }
  EXPECT_GT(files, 0);
}

namespace {

// Every source file under src/ with its lines, comments left out.
std::vector<std::pair<std::string, std::vector<std::string>>> SourceLines() {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, std::vector<std::string>>> files;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUORVEL_SOURCE_DIR) / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line.substr(0, line.find("//")));
    files.push_back({entry.path().parent_path().filename().string() + "/" + entry.path().filename().string(), lines});
  }
  return files;
}

}  // namespace

// The engine above the base layer has no code of its own for one platform:
// that lives in the base layer's platform files (base/platform.h).
TEST(Layers, OnlyTheBaseLayerKnowsThePlatform) {
  const std::regex platform("#\\s*if.*\\b(_WIN32|__linux__|__APPLE__|_MSC_VER|__MINGW\\w*)\\b");
  for (const auto& [name, lines] : SourceLines())
    for (const std::string& line : lines)
      EXPECT_FALSE(name.rfind("base/", 0) != 0 && std::regex_search(line, platform)) << name << ": " << line;
}

// The build chooses the platform's files (cmake/sources.cmake), so no source
// file asks the compiler which platform it is on; only base/perthread.h (the
// per-thread storage, inlined into the search) and base/output.h (the C
// library's printf formats, for the format checks) choose in a header.
TEST(Layers, ThePlatformIsChosenByTheBuildAlone) {
  const std::regex platform("#\\s*(if|elif).*\\b(_WIN32|__linux__|__APPLE__|_MSC_VER|__MINGW\\w*|__EMSCRIPTEN__)\\b");
  for (const auto& [name, lines] : SourceLines())
    for (const std::string& line : lines)
      EXPECT_FALSE(name != "base/perthread.h" && name != "base/output.h" && std::regex_search(line, platform))
          << name << ": " << line;
}

// A per-thread variable (base/perthread.h) used without ThisThread would be
// one copy shared by every thread on Windows: every use goes through it.
TEST(PerThread, EveryUseGoesThroughThisThread) {
  const auto files = SourceLines();
  const std::regex declaration("PER_THREAD\\s+constinit\\s+[A-Za-z_:<>]+\\s+([A-Za-z_]\\w*)");
  std::set<std::string> names;
  for (const auto& [name, lines] : files)
    for (const std::string& line : lines) {
      std::smatch match;
      if (std::regex_search(line, match, declaration)) names.insert(match[1]);
    }
  ASSERT_GE(names.size(), 4u);
  for (const std::string& variable : names) {
    const std::regex use("\\b" + variable + "\\b");
    const std::regex throughThisThread("ThisThread\\(" + variable + "\\)");
    for (const auto& [name, lines] : files)
      for (const std::string& line : lines) {
        if (line.find("PER_THREAD") != std::string::npos || !std::regex_search(line, use)) continue;
        const std::string rest = std::regex_replace(line, throughThisThread, "");
        EXPECT_FALSE(std::regex_search(rest, use)) << name << ": " << variable << " used without ThisThread: " << line;
      }
  }
}
