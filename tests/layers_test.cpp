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
#include <string>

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
