// Where the settings file is looked for: the working folder, then the
// user's folder (~/.quorvel, on Windows Quorvel in the application-data
// folder), then the installed default beside the binary (the process test of
// the installed layout covers that one).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/files.h"
#include "folders.h"

TEST(FindSettingsFile, WorkingFolderFirstThenTheUserFolder) {
  TempDir work, home;
  WorkingFolder working(work.path);
  char path[PATH_SIZE];
  char folder[PATH_SIZE];
  {
    EnvironmentVariable user(USER_FOLDER_VARIABLE, home.path);
    EXPECT_EQ(FindSettingsFile(path), 0);  // the test binary has no installed default
    EXPECT_STREQ(path, "");
    ASSERT_EQ(UserFolder(folder, 1), 1);
    EXPECT_EQ(folder, UserFolderIn(home.path));
    WriteTextFile(UserFolderIn(home.path) + "/Quorvel.rc", "hash 1\n");
    EXPECT_EQ(FindSettingsFile(path), 1);
    EXPECT_EQ(path, UserFolderIn(home.path) + folderSeparator + "Quorvel.rc");
    WriteTextFile(work.File("Quorvel.rc"), "hash 2\n");
    EXPECT_EQ(FindSettingsFile(path), 1);
    EXPECT_EQ(path, WorkingFolderFile("Quorvel.rc"));
  }

  // Without the variable the user's folder is skipped.
  std::remove(work.File("Quorvel.rc").c_str());
  EnvironmentVariable noUser(USER_FOLDER_VARIABLE, "", true);
  EXPECT_EQ(UserFolder(folder, 0), 0);
  EXPECT_EQ(FindSettingsFile(path), 0);
}

TEST(NameStatus, TellsFilesFromFoldersAndMissingNames) {
  TempDir dir;
  WriteTextFile(dir.File("five"), "12345");
  long long size = -1;
  EXPECT_EQ(NameStatus(dir.File("five").c_str(), &size), NAME_REGULAR);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(NameStatus(dir.path.c_str(), nullptr), NAME_OTHER);
  EXPECT_EQ(NameStatus(dir.File("none").c_str(), nullptr), NAME_MISSING);
  EXPECT_EQ(NameStatus(dir.File("none/deeper").c_str(), nullptr), NAME_MISSING);
  // What commands check before they write: a file or nothing, never a folder.
  EXPECT_EQ(IsWritableName(dir.File("five").c_str()), 1);
  EXPECT_EQ(IsWritableName(dir.File("none").c_str()), 1);
  EXPECT_EQ(IsWritableName(dir.path.c_str()), 0);
}
