// Where the settings file is looked for: the working folder, then
// ~/.quorvel, then the installed default beside the binary (the process
// test of the installed layout covers that one).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/files.h"
#include "process.h"

TEST(FindSettingsFile, WorkingFolderFirstThenTheUserFolder) {
  TempDir work, home;
  char savedCwd[4096];
  ASSERT_NE(getcwd(savedCwd, sizeof savedCwd), nullptr);
  const char* h = getenv("HOME");
  const std::string savedHome = h ? h : "";
  ASSERT_EQ(chdir(work.path.c_str()), 0);
  setenv("HOME", home.path.c_str(), 1);

  char path[PATH_SIZE];
  EXPECT_EQ(FindSettingsFile(path), 0);  // the test binary has no installed default
  EXPECT_STREQ(path, "");
  char folder[PATH_SIZE];
  ASSERT_EQ(UserFolder(folder, 1), 1);
  EXPECT_EQ(folder, home.File(".quorvel"));
  WriteTextFile(home.File(".quorvel/Quorvel.rc"), "hash 1\n");
  EXPECT_EQ(FindSettingsFile(path), 1);
  EXPECT_EQ(path, home.File(".quorvel/Quorvel.rc"));
  WriteTextFile(work.File("Quorvel.rc"), "hash 2\n");
  EXPECT_EQ(FindSettingsFile(path), 1);
  EXPECT_STREQ(path, "./Quorvel.rc");

  // No HOME: the user's folder is skipped.
  unlink(work.File("Quorvel.rc").c_str());
  unsetenv("HOME");
  EXPECT_EQ(UserFolder(folder, 0), 0);
  EXPECT_EQ(FindSettingsFile(path), 0);

  if (h) setenv("HOME", savedHome.c_str(), 1);
  ASSERT_EQ(chdir(savedCwd), 0);
}
