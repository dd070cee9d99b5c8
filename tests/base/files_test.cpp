// Where the settings file is looked for: the working folder, ~/.quorvel,
// beside the binary, the folder above it and the installed default (the
// process tests start copies of the engine in such trees).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/files.h"
#include "process.h"

// Sets HOME for the scope of the test (unsets it for nullptr).
struct HomeFolder {
  std::string saved;
  bool had;
  explicit HomeFolder(const char* home) {
    const char* h = getenv("HOME");
    had = h != nullptr;
    saved = had ? h : "";
    if (home)
      setenv("HOME", home, 1);
    else
      unsetenv("HOME");
  }
  ~HomeFolder() {
    if (had) setenv("HOME", saved.c_str(), 1);
  }
};

TEST(FindSettingsFile, TheCandidatesInTheirOrder) {
  struct Case {
    const char* home;
    const char* binary;
    std::vector<std::string> names;
  };
  const std::string user = "/home/u/.quorvel/Quorvel.rc";
  const Case cases[] = {
      {"/home/u", "/opt/q/build/quorvel",
       {"./Quorvel.rc", user, "/opt/q/build/Quorvel.rc", "/opt/q/Quorvel.rc", "/opt/q/share/games/quorvel/Quorvel.rc"}},
      {"/home/u", "/usr/games/quorvel",
       {"./Quorvel.rc", user, "/usr/games/Quorvel.rc", "/usr/Quorvel.rc", "/usr/share/games/quorvel/Quorvel.rc"}},
      {"/home/u", "/quorvel", {"./Quorvel.rc", user, "/Quorvel.rc"}},  // the root folder has none above
      {"/home/u", nullptr, {"./Quorvel.rc", user}},                     // the binary's place unknown
      {nullptr, "/usr/games/quorvel",                                  // no home folder
       {"./Quorvel.rc", "/usr/games/Quorvel.rc", "/usr/Quorvel.rc", "/usr/share/games/quorvel/Quorvel.rc"}},
  };
  for (const Case& c : cases) {
    HomeFolder home(c.home);
    char candidates[SETTINGS_CANDIDATES][PATH_SIZE];
    const int count = SettingsFileCandidates(c.binary, candidates, SETTINGS_CANDIDATES);
    EXPECT_EQ(std::vector<std::string>(candidates, candidates + count), c.names) << (c.binary ? c.binary : "none");
  }
  // A name too long for a path is left out.
  HomeFolder home("/home/u");
  const std::string deep = "/" + std::string(PATH_SIZE - 20, 'd') + "/build/quorvel";
  char candidates[SETTINGS_CANDIDATES][PATH_SIZE];
  EXPECT_EQ(SettingsFileCandidates(deep.c_str(), candidates, SETTINGS_CANDIDATES), 4);
}

TEST(FindSettingsFile, TheFirstThatExistsIsRead) {
  TempDir work, home, tree;
  char savedCwd[4096];
  ASSERT_NE(getcwd(savedCwd, sizeof savedCwd), nullptr);
  ASSERT_EQ(chdir(work.path.c_str()), 0);
  HomeFolder homeFolder(home.path.c_str());
  const std::string binary = tree.File("build/quorvel");

  char path[PATH_SIZE];
  EXPECT_EQ(FindSettingsFileFor(binary.c_str(), path), 0);
  EXPECT_STREQ(path, "");
  WriteTextFile(tree.File("Quorvel.rc"), "hash 3\n");
  EXPECT_EQ(FindSettingsFileFor(binary.c_str(), path), 1);
  EXPECT_EQ(path, tree.File("Quorvel.rc"));
  char folder[PATH_SIZE];
  ASSERT_EQ(UserFolder(folder, 1), 1);
  EXPECT_EQ(folder, home.File(".quorvel"));
  WriteTextFile(home.File(".quorvel/Quorvel.rc"), "hash 1\n");
  EXPECT_EQ(FindSettingsFileFor(binary.c_str(), path), 1);
  EXPECT_EQ(path, home.File(".quorvel/Quorvel.rc"));
  WriteTextFile(work.File("Quorvel.rc"), "hash 2\n");
  EXPECT_EQ(FindSettingsFileFor(binary.c_str(), path), 1);
  EXPECT_STREQ(path, "./Quorvel.rc");
  ASSERT_EQ(chdir(savedCwd), 0);
}
