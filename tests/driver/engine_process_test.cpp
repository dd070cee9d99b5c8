// The engine as a child process: start-up, the rc file, the log, and the
// commands of the main loop, each run in a fresh working directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "board/fen.h"
#include "capture.h"
#include "process.h"

static const std::regex GENERATED_LINE("# Generated ([0-9]+) random numbers");

static std::string TodayLine() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char text[64];
  snprintf(text, sizeof(text), "[Date \"%d.%d.%d\"]", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

static const std::regex SPEED_THINKING_LINE("#  ?[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ .*");
static const std::regex SPEED_LINE("# System speed: [0-9]+ NPS");

// The output lines without the thinking lines of the start-up speed
// measurement (console comments "# " followed by a thinking line).
static std::vector<std::string> WithoutSpeedThinking(const std::string& output) {
  std::vector<std::string> kept;
  for (const std::string& line : SplitLines(output))
    if (!std::regex_match(line, SPEED_THINKING_LINE)) kept.push_back(line);
  return kept;
}

// The lines after the start-up lines (which end with the random-number line).
static std::vector<std::string> Replies(const std::string& output) {
  std::vector<std::string> lines = SplitLines(output);
  for (size_t i = 0; i < lines.size(); i++) {
    if (std::regex_match(lines[i], GENERATED_LINE)) return std::vector<std::string>(lines.begin() + i + 1, lines.end());
  }
  ADD_FAILURE() << "no start-up lines in:\n" << output;
  return {};
}

// A copy of the build's engine at tree/place (folders made), started in
// tree/work with tree/home as its home: no settings file but those the test
// writes into the tree can reach it.
struct EngineInATree {
  TempDir tree;
  std::string binary;
  std::string savedHome;
  bool hadHome;
  explicit EngineInATree(const std::string& place) {
    for (size_t slash = place.find('/'); slash != std::string::npos; slash = place.find('/', slash + 1))
      mkdir(tree.File(place.substr(0, slash)).c_str(), 0755);
    for (const char* folder : {"work", "home"}) mkdir(tree.File(folder).c_str(), 0755);
    binary = tree.File(place);
    WriteTextFile(binary, ReadTextFile(QUORVEL_BINARY));
    chmod(binary.c_str(), 0755);
    const char* home = getenv("HOME");
    hadHome = home != nullptr;
    savedHome = hadHome ? home : "";
    setenv("HOME", tree.File("home").c_str(), 1);
  }
  ~EngineInATree() {
    if (hadHome) setenv("HOME", savedHome.c_str(), 1);
  }
  void Write(const std::string& file, const std::string& text) {
    for (size_t slash = file.find('/'); slash != std::string::npos; slash = file.find('/', slash + 1))
      mkdir(tree.File(file.substr(0, slash)).c_str(), 0755);
    WriteTextFile(tree.File(file), text);
  }
  // The start-up lines up to the welcome line, without the speed
  // measurement's thinking lines.
  std::vector<std::string> StartUp() {
    EngineProcess engine;
    if (!StartEngine(engine, tree.File("work"), binary)) return {};
    SendLine(engine, "quit");  // the start-up lines wait for the first line
    WaitForExit(engine);
    std::vector<std::string> lines = WithoutSpeedThinking(engine.pending);
    for (size_t i = 0; i < lines.size(); i++)
      if (lines[i] == "Welcome to Quorvel 2.26") lines.resize(i);
    return lines;
  }
};

// No settings file anywhere: the settings of the shipped Quorvel.rc, with
// its book when gnuchess-book is installed (as the tests' packages are).
TEST(EngineStartUp, WithoutRcFileUsesTheShippedSettingsAndWritesTheLog) {
  EngineInATree engine("src/build/quorvel");
  std::string before = TodayLine();
  std::vector<std::string> lines = engine.StartUp();
  std::string after = TodayLine();
  const char* const book = "/usr/share/games/gnuchess/book.bin";
  ASSERT_EQ(access(book, R_OK), 0) << "gnuchess-book is not installed";
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "# No Quorvel.rc found: default settings.");
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(std::string("#book ") + book + " has [0-9]+ Polyglot entries\\.")))
      << lines[1];
  EXPECT_TRUE(std::regex_match(lines[2], SPEED_LINE)) << lines[2];

  // The run's header, the date line, which settings were read, then the
  // search output of the run.
  std::vector<std::string> log = SplitLines(ReadTextFile(engine.tree.File("work/Quorvel.log")));
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0].rfind("==== Quorvel 2.26, process ", 0), 0u) << log[0];
  EXPECT_TRUE(log[1] == before || log[1] == after) << log[1];
  EXPECT_EQ(log[2], "# No Quorvel.rc found: default settings.");
}

TEST(EngineStartUp, ReportsRcSettingsInFileOrder) {
  TempDir dir;
  WriteTextFile(dir.File("Quorvel.rc"),
                "# engine settings\r\n"
                "\r\n"
                "hash 16\r\n"
                "resign -5\r\n"
                "kibitz off\n"
                "colour white\n"
                "hash 70000\n"
                "resign 300\n"
                "book missing.bin\n");
  // The log of the runs before is kept: this run is appended.
  WriteTextFile(dir.File("Quorvel.log"), "old log line\n");
  EngineRun run = RunEngine("exit\n", dir.path);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0);
  std::vector<std::string> lines = WithoutSpeedThinking(run.output);
  const std::vector<std::string> expected = {
      "# Settings read from " + EngineFolderFile("Quorvel.rc"),
      "# Resign Threshold set to -5",
      "Invalid resign threshold.  Default 1000 set.",
      "tellics kibitz kibitz is on.",
      "Error (unknown RC command): colour",
      "Error (hash size must be 1 to 65536 MB): 70000",
      "# Resign Threshold set to 300",
      "Cannot open book2 file missing.bin.",
  };
  ASSERT_GE(lines.size(), expected.size() + 4) << run.output;
  for (size_t i = 0; i < expected.size(); i++) EXPECT_EQ(lines[i], expected[i]);
  EXPECT_TRUE(std::regex_match(lines[expected.size()], SPEED_LINE));
  EXPECT_EQ(lines[expected.size() + 1], "Welcome to Quorvel 2.26");
  EXPECT_TRUE(std::regex_match(lines[expected.size() + 2], GENERATED_LINE));
  EXPECT_EQ(lines[expected.size() + 3], "Received exit. Exiting game.");
  std::vector<std::string> log = SplitLines(ReadTextFile(dir.File("Quorvel.log")));
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], "old log line");
  EXPECT_EQ(log[1].rfind("==== Quorvel 2.26, process ", 0), 0u) << log[1];
  EXPECT_EQ(log[3], "# Settings read from " + EngineFolderFile("Quorvel.rc"));
}

// A GUI that starts the engine in a folder of its own (PyChess, gnome-chess,
// ChessX and Scid do): after the working folder and ~/.quorvel, the
// settings beside the binary, then in the folder above it (a build folder
// inside the source tree), then the installed default, found from the
// binary's place PREFIX/games.
TEST(EngineStartUp, FindsTheSettingsBesideAndAboveItsBinary) {
  SKIP_FOR_WINDOWS_ENGINE("it starts copies of the Linux binary in Linux's trees "
                          "(ReadsTheSettingsBesideQuorvelExeFromAnyFolder tests the Windows engine's)");
  struct Case {
    const char* binary;
    std::vector<std::string> settings;  // the files written, each with its own resign line
    const char* read;
  };
  const Case cases[] = {
      {"src/build/quorvel", {"src/Quorvel.rc"}, "src/Quorvel.rc"},
      {"src/build/quorvel", {"src/Quorvel.rc", "src/build/Quorvel.rc"}, "src/build/Quorvel.rc"},
      {"usr/games/quorvel", {"usr/share/games/quorvel/Quorvel.rc"}, "usr/share/games/quorvel/Quorvel.rc"},
      {"usr/games/quorvel", {"usr/Quorvel.rc", "usr/share/games/quorvel/Quorvel.rc"}, "usr/Quorvel.rc"},
      {"src/build/quorvel", {"src/Quorvel.rc", "home/.quorvel/Quorvel.rc"}, "home/.quorvel/Quorvel.rc"},
      {"src/build/quorvel", {"src/Quorvel.rc", "work/Quorvel.rc"}, "work/Quorvel.rc"},
  };
  for (const Case& c : cases) {
    EngineInATree engine(c.binary);
    for (size_t i = 0; i < c.settings.size(); i++) engine.Write(c.settings[i], "resign " + std::to_string(300 + i) + "\n");
    std::vector<std::string> lines = engine.StartUp();
    ASSERT_GE(lines.size(), 2u) << c.read;
    const std::string read = std::string(c.read) == "work/Quorvel.rc" ? "./Quorvel.rc" : engine.tree.File(c.read);
    EXPECT_EQ(lines[0], "# Settings read from " + read);
    size_t written = 0;
    while (c.settings[written] != c.read) written++;
    EXPECT_EQ(lines[1], "# Resign Threshold set to " + std::to_string(300 + written)) << c.read;
  }
}

// A Windows user unpacks quorvel.exe with its Quorvel.rc into a folder and
// adds it to a GUI, which may start it in a folder of its own: the settings
// beside quorvel.exe are read.
TEST(EngineStartUp, ReadsTheSettingsBesideQuorvelExeFromAnyFolder) {
  if (!EngineIsWindows()) GTEST_SKIP() << "for the Windows engine only (Linux reads the installed default)";
  TempDir unpacked, gui;
  const std::string exe = unpacked.File("quorvel.exe");
  std::string original;
  for (const std::string& word : EngineCommand())
    if (word.size() > 12 && word.compare(word.size() - 12, 12, "/quorvel.exe") == 0) original = word;
  ASSERT_FALSE(original.empty());
  WriteTextFile(exe, ReadTextFile(original));
  WriteTextFile(unpacked.File("Quorvel.rc"), "resign 321\r\n");

  EngineProcess engine;
  ASSERT_TRUE(StartCommand(engine, gui.path, EngineCommandWith(exe)));
  ASSERT_TRUE(SendLine(engine, ""));  // lets the start-up lines out
  std::vector<std::string> lines;
  EXPECT_TRUE(ReadUntil(engine, "# Resign Threshold set to 321", &lines)) << lines.size();
  ASSERT_FALSE(lines.empty());
  // The folder as Windows names it, Z:\ and backslashes under wine.
  EXPECT_TRUE(std::regex_match(lines[0], std::regex("# Settings read from [A-Z]:.*\\\\Quorvel\\.rc"))) << lines[0];
  // A Quorvel.rc in the working folder comes first.
  SendLine(engine, "quit");
  EXPECT_TRUE(WaitForExit(engine));
  WriteTextFile(gui.File("Quorvel.rc"), "resign 654\n");
  EngineProcess second;
  ASSERT_TRUE(StartCommand(second, gui.path, EngineCommandWith(exe)));
  ASSERT_TRUE(SendLine(second, ""));
  EXPECT_TRUE(ReadUntil(second, "# Resign Threshold set to 654", &lines));
  SendLine(second, "quit");
  EXPECT_TRUE(WaitForExit(second));
}

TEST(EngineCommands, RepliesToEachLine) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> replies;
  };
  const std::string longWord(63, 'a');
  const std::vector<Case> cases = {
      {"xboard then quit", "xboard\nquit\n", {"# xboard mode activated", "# Received quit. Need to exit game."}},
      {"unknown words",
       "xboardx\nsetboardx 8/8/8/8/8/8/8/8 w - -\nsetb\nQuit\nexit\nxboard\n",
       {"Error (unknown command): xboardx", "Error (unknown command): setboardx", "Error (unknown command): setb",
        "Error (unknown command): Quit", "Received exit. Exiting game."}},
      {"blank lines are silent", "\n   \n\t \r\n\r\nxboard\nquit\n",
       {"# xboard mode activated", "# Received quit. Need to exit game."}},
      {"CR-LF line ends", "xboard\r\nquit\r\n", {"# xboard mode activated", "# Received quit. Need to exit game."}},
      {"end of input ends the engine", "xboard\n", {"# xboard mode activated"}},
      {"no input at all", "", {}},
      {"last line without newline", "xboard\nquit", {"# xboard mode activated", "# Received quit. Need to exit game."}},
      {"over-long word", std::string(200, 'a') + "\nquit\n",
       {"Error (unknown command): " + longWord, "Received quit. Need to exit game."}},
      {"line over 511 characters comes in two pieces", std::string(600, 'a') + "\nquit\n",
       {"Error (unknown command): " + longWord, "Error (unknown command): " + longWord,
        "Received quit. Need to exit game."}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    EngineRun run = RunEngine(c.input, dir.path);
    EXPECT_FALSE(run.timedOut) << c.name;
    EXPECT_EQ(run.exitStatus, 0) << c.name;
    EXPECT_EQ(Replies(run.output), c.replies) << c.name;
  }
}

TEST(EngineCommands, SetboardShowsTheBoardAndDisplayRepeatsIt) {
  const char* fen = "4k3/8/8/3pP3/8/8/8/4K3 w - d6";
  Board board;
  CaptureOutput([&] { ReadFen(fen, board); });
  char keyRow[128];
  snprintf(keyRow, sizeof(keyRow), "-- -- -- -- -- -- -- --    hashkey: %" PRIX64, board.hashkey);
  const std::vector<std::string> display = {
      "FEN: 4k3/8/8/3pP3/8/8/8/4K3 w - d6",
      "from bitboards:",
      "-- -- -- -- bK -- -- -- ",
      "-- -- -- -- -- -- -- --    castleStat: 192",
      keyRow,
      "-- -- -- bP wP -- -- -- ",
      "-- -- -- -- -- -- -- -- ",
      "-- -- -- -- -- -- -- -- ",
      "-- -- -- -- -- -- -- -- ",
      "-- -- -- -- wK -- -- -- ",
  };
  std::vector<std::string> expected;
  for (int i = 0; i < 3; i++) expected.insert(expected.end(), display.begin(), display.end());
  expected.push_back("Received quit. Need to exit game.");

  TempDir dir;
  EngineRun run = RunEngine(std::string("setboard ") + fen + " 0 1\r\nd\ndisplay\nquit\n", dir.path);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(Replies(run.output), expected);
}

TEST(EngineProcess, EndOfInputWhileWaitingEndsTheEngine) {
  TempDir dir;
  EngineProcess engine;
  ASSERT_TRUE(StartEngine(engine, dir.path));
  ASSERT_TRUE(SendLine(engine, ""));  // lets the start-up lines out
  std::vector<std::string> startUp;
  ASSERT_TRUE(ReadUntil(engine, "Welcome to Quorvel 2.26", &startUp));
  // The interface's interrupt signal does not end the engine. (Windows has
  // no such signal and its GUIs send none.)
  if (!EngineIsWindows()) kill(engine.pid, SIGINT);
  ASSERT_TRUE(SendLine(engine, "xboard"));
  std::string line;
  ASSERT_TRUE(ReadLine(engine, line));
  EXPECT_TRUE(std::regex_match(line, GENERATED_LINE)) << line;
  ASSERT_TRUE(ReadLine(engine, line));
  EXPECT_EQ(line, "# xboard mode activated");
  EXPECT_TRUE(ReadAvailable(engine, 100).empty());

  CloseInput(engine);
  ASSERT_TRUE(WaitForExit(engine));
  EXPECT_EQ(engine.exitStatus, 0);
  EXPECT_EQ(engine.pending, "");
}
