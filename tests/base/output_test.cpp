// The log of the run: appended with a header per run, moved aside when it
// has grown large, and written to ~/.quorvel when the working folder takes
// no log.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "base/output.h"
#include "base/state.h"
#include "capture.h"
#include "base/files.h"
#include "folders.h"

namespace {

// Runs the test body in a fresh working folder with the user's folder in a
// second one; both come back afterwards.
struct LogFolders : testing::Test {
  TempDir work, home;
  std::unique_ptr<WorkingFolder> working;
  std::unique_ptr<EnvironmentVariable> user;
  void SetUp() override {
    working = std::make_unique<WorkingFolder>(work.path);
    user = std::make_unique<EnvironmentVariable>(USER_FOLDER_VARIABLE, home.path);
  }
  void TearDown() override {
    CloseLog();
    user.reset();
    working.reset();
  }
  // Opens the log as start-up does, writes one line, closes it; returns
  // what the console got.
  static std::string Run(const char* text) {
    std::string console = CaptureOutput([] { EXPECT_EQ(OpenLog(), 0); });
    Output(OUT_LOG, "%s\n", text);
    CloseLog();
    return console;
  }
};

const std::regex HEADER("==== Quorvel 2\\.26, process [0-9]+, started [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} ====");

}  // namespace

TEST_F(LogFolders, EachRunIsAppendedAfterItsHeader) {
  WriteTextFile("Quorvel.log", "last game\n");
  EXPECT_EQ(Run("first run"), "");
  EXPECT_EQ(Run("second run"), "");
  std::vector<std::string> log = SplitLines(ReadTextFile("Quorvel.log"));
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[0], "last game");
  EXPECT_TRUE(std::regex_match(log[1], HEADER)) << log[1];
  EXPECT_EQ(log[2].rfind("[Date \"", 0), 0u) << log[2];
  EXPECT_EQ(log[3], "first run");
  EXPECT_TRUE(std::regex_match(log[4], HEADER)) << log[4];
  EXPECT_EQ(log[6], "second run");
  EXPECT_EQ(logName, WorkingFolderFile("Quorvel.log"));
}

TEST_F(LogFolders, ALogPastFourMegabytesIsMovedAsideAtStartUp) {
  struct Case {
    size_t size;
    bool moved;
  };
  for (const Case& c : {Case{4000000, false}, Case{4000001, true}}) {
    std::remove("Quorvel.log.1");
    WriteTextFile("Quorvel.log.1", "older\n");
    WriteTextFile("Quorvel.log", std::string(c.size - 1, 'x') + "\n");
    Run("new run");
    std::string log = ReadTextFile("Quorvel.log");
    EXPECT_EQ(log.size() > c.size, !c.moved) << c.size;
    EXPECT_NE(log.find("new run"), std::string::npos);
    EXPECT_EQ(ReadTextFile("Quorvel.log.1").size(), c.moved ? c.size : 6u) << c.size;
  }
}

TEST_F(LogFolders, AFolderThatTakesNoLogSendsItToTheUserFolder) {
  std::filesystem::create_directory("Quorvel.log");  // a folder where the file should go
  const std::string userLog = UserFolderIn(home.path) + folderSeparator + "Quorvel.log";
  EXPECT_EQ(Run("kept"), "# Log: " + userLog + "\n");
  EXPECT_NE(ReadTextFile(userLog).find("kept"), std::string::npos);
  EXPECT_EQ(logName, userLog);

  // Without a home folder there is no log at all.
  EnvironmentVariable noUser(USER_FOLDER_VARIABLE, "", true);
  EXPECT_EQ(CaptureOutput([] { EXPECT_EQ(OpenLog(), 1); }), "Cannot create log file.\n");
  EXPECT_EQ(logFile, nullptr);
}
