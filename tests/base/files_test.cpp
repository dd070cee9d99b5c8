// Where the settings file is looked for: the working folder, the user's
// folder (~/.quorvel, on Windows Quorvel in the application-data folder),
// beside the binary (on Windows before the user's folder), the folder above
// it and the installed default (the process tests start copies of the
// engine in such trees); and what the system says of a name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "folders.h"

// A path written with '/' in the platform's own form.
static std::string Native(std::string path) {
  std::replace(path.begin(), path.end(), '/', folderSeparator);
  return path;
}

TEST(FindSettingsFile, TheCandidatesInTheirOrder) {
  // "user" stands for the user's file; the rest are the binary's folder and
  // the names expected in the order of a platform that looks in the user's
  // folder first.
  struct Case {
    const char* home;
    const char* binaryFolder;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"/home/u", "/opt/q/build",
       {"user", "/opt/q/build/Quorvel.rc", "/opt/q/Quorvel.rc", "/opt/q/share/games/quorvel/Quorvel.rc"}},
      {"/home/u", "/usr/games", {"user", "/usr/games/Quorvel.rc", "/usr/Quorvel.rc", "/usr/share/games/quorvel/Quorvel.rc"}},
      {"/home/u", "", {"user", "/Quorvel.rc"}},  // the root folder has none above
      {"/home/u", nullptr, {"user"}},            // the binary's place unknown
      {nullptr, "/usr/games",                    // no user folder
       {"/usr/games/Quorvel.rc", "/usr/Quorvel.rc", "/usr/share/games/quorvel/Quorvel.rc"}},
  };
  for (const Case& c : cases) {
    EnvironmentVariable home(USER_FOLDER_VARIABLE, c.home ? Native(c.home) : "", c.home == nullptr);
    std::vector<std::string> expected{WorkingFolderFile("Quorvel.rc")};
    for (const std::string& name : c.names)
      expected.push_back(name == "user" ? UserFolderIn(Native(c.home)) + folderSeparator + "Quorvel.rc" : Native(name));
    if (settingsBesideBinaryFirst && c.home != nullptr && c.binaryFolder != nullptr) std::swap(expected[1], expected[2]);
    const std::string folder = c.binaryFolder ? Native(c.binaryFolder) : "";
    char candidates[SETTINGS_CANDIDATES][PATH_SIZE];
    const int count = SettingsFileCandidates(c.binaryFolder ? folder.c_str() : nullptr, candidates, SETTINGS_CANDIDATES);
    EXPECT_EQ(std::vector<std::string>(candidates, candidates + count), expected) << (c.binaryFolder ? folder : "none");
  }
  // A name too long for a path is left out.
  EnvironmentVariable home(USER_FOLDER_VARIABLE, Native("/home/u"));
  const std::string deep = Native("/" + std::string(PATH_SIZE - 20, 'd') + "/build");
  char candidates[SETTINGS_CANDIDATES][PATH_SIZE];
  EXPECT_EQ(SettingsFileCandidates(deep.c_str(), candidates, SETTINGS_CANDIDATES), 4);
}

TEST(FindSettingsFile, TheFirstThatExistsIsRead) {
  TempDir work, home, tree;
  WorkingFolder working(work.path);
  EnvironmentVariable user(USER_FOLDER_VARIABLE, home.path);
  const std::string binaryFolder = Native(tree.File("build"));
  char path[PATH_SIZE];
  EXPECT_EQ(FindSettingsFileFor(binaryFolder.c_str(), path), 0);
  EXPECT_STREQ(path, "");
  // The folder above a build folder.
  WriteTextFile(tree.File("Quorvel.rc"), "hash 3\n");
  EXPECT_EQ(FindSettingsFileFor(binaryFolder.c_str(), path), 1);
  EXPECT_EQ(path, Native(tree.File("Quorvel.rc")));
  // The user's folder comes before it.
  char folder[PATH_SIZE];
  ASSERT_EQ(UserFolder(folder, 1), 1);
  EXPECT_EQ(folder, UserFolderIn(home.path));
  const std::string userFile = UserFolderIn(home.path) + folderSeparator + "Quorvel.rc";
  WriteTextFile(userFile, "hash 1\n");
  EXPECT_EQ(FindSettingsFileFor(binaryFolder.c_str(), path), 1);
  EXPECT_EQ(path, userFile);
  std::filesystem::create_directories(tree.File("build"));
  // Beside the binary: after the user's file, on Windows before it.
  WriteTextFile(tree.File("build/Quorvel.rc"), "hash 4\n");
  EXPECT_EQ(FindSettingsFileFor(binaryFolder.c_str(), path), 1);
  EXPECT_EQ(path, settingsBesideBinaryFirst ? binaryFolder + folderSeparator + "Quorvel.rc" : userFile);
  // The working folder's comes first of all.
  WriteTextFile(work.File("Quorvel.rc"), "hash 2\n");
  EXPECT_EQ(FindSettingsFileFor(binaryFolder.c_str(), path), 1);
  EXPECT_EQ(path, WorkingFolderFile("Quorvel.rc"));

  // Without the variable the user's folder is skipped.
  EnvironmentVariable noUser(USER_FOLDER_VARIABLE, "", true);
  EXPECT_EQ(UserFolder(folder, 0), 0);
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
