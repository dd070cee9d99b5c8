#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "capture.h"
#include "base/files.h"
#include "base/output.h"
#include "base/words.h"
#include "driver/config.h"
#include "driver/options.h"
#include "base/state.h"
#include "search/engine.h"
#include "folders.h"
#include "search/hash.h"
#include "search/level.h"

TEST(ToInt, ReadsASignAndLeadingDigits) {
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {
      {"42", 42},       {"-5", -5},     {"+7", 7},
      {"0:30", 0},      {"12abc", 12},  {"", 0},
      {"abc", 0},       {"-", 0},       {"2147483647", INT_MAX},
      {"99999999999999", INT_MAX},      {"-2147483648", INT_MIN},
      {"-99999999999999", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(NextWord, SkipsBlanksAndCutsLongWords) {
  char word[6];
  const char* rest = NextWord("  \tlevel 40 5", word, sizeof(word));
  EXPECT_STREQ(word, "level");
  rest = NextWord(rest, word, sizeof(word));
  EXPECT_STREQ(word, "40");
  rest = NextWord("abcdefghij next", word, sizeof(word));
  EXPECT_STREQ(word, "abcde");
  EXPECT_STREQ(rest, " next");
  NextWord("   \r\n", word, sizeof(word));
  EXPECT_STREQ(word, "");
}

// Runs ReadConfig on the given file text in a fresh directory, from the
// start-up defaults.
static std::string RunConfig(const char* text, int* result = nullptr) {
  TempDir dir;
  WorkingFolder working(dir.path);
  if (text != nullptr) WriteTextFile("Quorvel.rc", text);
  hashEntries = DEFAULT_HASH_ENTRIES;
  kibitzMode = 0;
  resignThreshold = 0;
  bookName[0] = 0;
  int status = -1;
  std::string output = CaptureOutput([&] { status = ReadConfig(); });
  if (result != nullptr) *result = status;
  // The file read is named first.
  const std::string named = "# Settings read from " + WorkingFolderFile("Quorvel.rc") + "\n";
  if (text != nullptr) {
    EXPECT_EQ(output.rfind(named, 0), 0u) << output;
    EXPECT_EQ(settingsFile, WorkingFolderFile("Quorvel.rc"));
    output.erase(0, named.size());
  }
  return output;
}

TEST(ReadConfig, AppliesEachKeyword) {
  struct Case {
    const char* text;
    uint32_t hashEntries;
    int kibitzMode, resignThreshold;
    const char* output;
  };
  const uint32_t dflt = DEFAULT_HASH_ENTRIES;
  const Case cases[] = {
      {"hash 24\n", 1000000, 0, 0, ""},
      {"hash 1\n", 41666, 0, 0, ""},
      {"hash 4294\n", 178916666, 0, 0, ""},
      {"hash 65536\n", 2730666666u, 0, 0, ""},
      {"hash 0\n", dflt, 0, 0, "Error (hash size must be 1 to 65536 MB): 0\n"},
      {"hash 65537\n", dflt, 0, 0, "Error (hash size must be 1 to 65536 MB): 65537\n"},
      {"hash -8\n", dflt, 0, 0, "Error (hash size must be 1 to 65536 MB): -8\n"},
      {"hash\n", dflt, 0, 0, "Error (hash size must be 1 to 65536 MB): \n"},
      {"resign 250\n", dflt, 0, 250, "# Resign Threshold set to 250\n"},
      {"resign -5\n", dflt, 0, 1000,
       "# Resign Threshold set to -5\nInvalid resign threshold.  Default 1000 set.\n"},
      {"kibitz off\n", dflt, 1, 0, "tellics kibitz kibitz is on.\n"},
      // Comments, empty and blank lines are silent; CR-LF line ends; an
      // unknown keyword does not stop the reading; no final newline.
      {"# hash 2\n\n\r\n   \nponder on\r\nhash 24\r\nresign 7", 1000000, 0, 7,
       "Error (unknown RC command): ponder\n# Resign Threshold set to 7\n"},
  };
  for (const Case& c : cases) {
    int result = -1;
    std::string output = RunConfig(c.text, &result);
    EXPECT_EQ(result, 0) << c.text;
    EXPECT_EQ(output, c.output) << c.text;
    EXPECT_EQ(hashEntries, c.hashEntries) << c.text;
    EXPECT_EQ(kibitzMode, c.kibitzMode) << c.text;
    EXPECT_EQ(resignThreshold, c.resignThreshold) << c.text;
  }
}

// The playing level's settings, each from its default.
TEST(ReadConfig, LevelKeywords) {
  struct Case {
    const char* text;
    int limitStrength, elo;
    uint32_t seed;
    std::string output;
  };
  const std::string refused = "Error (elo must be 800 to " + std::to_string(LEVEL_ELO_MAX) + "): ";
  const std::string tooHigh = "elo " + std::to_string(LEVEL_ELO_MAX + 1) + "\nelo 12x\n";
  const Case cases[] = {
      {"limitstrength on\nelo 1200\nlevelseed 77\n", 1, 1200, 77, ""},
      {"limitstrength 1\n", 1, LEVEL_ELO_MAX, 0, ""},
      {"limitstrength yes\n", 0, LEVEL_ELO_MAX, 0, "Error (limitstrength must be on or off): yes\n"},
      {"elo 800\nelo 799\n", 0, 800, 0, refused + "799\n"},
      {tooHigh.c_str(), 0, LEVEL_ELO_MAX, 0, refused + std::to_string(LEVEL_ELO_MAX + 1) + "\n" + refused + "12x\n"},
      {"levelseed -3\n", 0, LEVEL_ELO_MAX, 0, "Error (levelseed must be 0 to 2147483647): -3\n"},
  };
  for (const Case& c : cases) {
    limitStrength = 0, levelElo = LEVEL_ELO_MAX, levelSeed = 0;
    EXPECT_EQ(RunConfig(c.text), c.output) << c.text;
    EXPECT_EQ(limitStrength, c.limitStrength) << c.text;
    EXPECT_EQ(levelElo, c.elo) << c.text;
    EXPECT_EQ(levelSeed, c.seed) << c.text;
  }
  // A game move is played at the level only while the limit is on and the
  // level is below full strength.
  limitStrength = 0, levelElo = 1000;
  EXPECT_EQ(PlayingElo(), 0);
  limitStrength = 1;
  EXPECT_EQ(PlayingElo(), 1000);
  levelElo = LEVEL_ELO_MAX;
  EXPECT_EQ(PlayingElo(), 0);
  limitStrength = 0, levelElo = LEVEL_ELO_MAX, levelSeed = 0;
}

TEST(ReadConfig, BookNameIsKeptAndCutToItsField) {
  EXPECT_EQ(RunConfig("book openings.txt\r\n"), "");
  EXPECT_STREQ(bookName, "openings.txt");
  std::string longName = "book " + std::string(200, 'n') + "\n";
  EXPECT_EQ(RunConfig(longName.c_str()), "");
  EXPECT_EQ(std::string(bookName), std::string(BOOK_NAME_SIZE - 1, 'n'));
}

TEST(ReadConfig, OverLongLineCountsOnce) {
  // The 255 characters kept hold the keyword; the rest of the line must not
  // come back as a line of its own.
  std::string text = "resign 12" + std::string(400, ' ') + "hash 1\nkibitz x\n";
  EXPECT_EQ(RunConfig(text.c_str()), "# Resign Threshold set to 12\ntellics kibitz kibitz is on.\n");
  EXPECT_EQ(hashEntries, DEFAULT_HASH_ENTRIES);
}

// With no settings file found (the process test of the start-up covers
// that) the settings are those of the shipped Quorvel.rc, its book
// included when it is on the machine.
TEST(ReadConfig, WithoutAFileTheSettingsAreThoseOfTheShippedFile) {
  const std::string shipped = std::string(QUORVEL_SOURCE_DIR) + "/Quorvel.rc";
  const bool bookThere = NameStatus("/usr/share/games/gnuchess/book.bin", nullptr) == NAME_REGULAR;
  std::string read = RunConfig(ReadTextFile(shipped).c_str());
  const uint32_t entries = hashEntries;
  const int resign = resignThreshold, kibitz = kibitzMode;
  const std::string book = bookName;
  EXPECT_NE(read, "");  // it names its settings

  hashEntries = 1;
  resignThreshold = kibitzMode = 0;
  bookName[0] = 0;
  EXPECT_EQ(CaptureOutput([] { ApplyShippedSettings(); }), "");  // quietly
  EXPECT_EQ(hashEntries, entries);
  EXPECT_EQ(resignThreshold, resign);
  EXPECT_EQ(kibitzMode, kibitz);
  EXPECT_EQ(std::string(bookName), bookThere ? book : "");
}

TEST(Output, WritesEachDestinationOfTheMaskAndFlushesTheFiles) {
  TempDir dir;
  WorkingFolder working(dir.path);
  ASSERT_EQ(CaptureOutput([] { EXPECT_EQ(OpenLog(), 0); }), "");
  epdLogFile = fopen("suite.ban", "wb");
  ASSERT_NE(epdLogFile, nullptr);

  std::string console = CaptureOutput([] {
    Output(OUT_CONSOLE, "console %d\n", 1);
    Output(OUT_LOG, "log %s\n", "only");
    Output(OUT_CONSOLE | OUT_LOG, "both %.2f\n", 2.5);
    Output(OUT_CONSOLE | OUT_LOG | OUT_EPD, "all %d\n", 7);
  });
  EXPECT_EQ(console, "console 1\nboth 2.50\nall 7\n");
  // Read while the files are still open: every write is already on disk.
  std::vector<std::string> log = SplitLines(ReadTextFile("Quorvel.log"));
  ASSERT_EQ(log.size(), 5u);  // the run's header and date line first
  EXPECT_EQ(log[2], "log only");
  EXPECT_EQ(log[3], "both 2.50");
  EXPECT_EQ(log[4], "all 7");
  EXPECT_EQ(ReadTextFile("suite.ban"), "all 7\n");

  fclose(epdLogFile);
  epdLogFile = nullptr;
  CloseLog();
  EXPECT_EQ(logFile, nullptr);
  // Without open files only the console is written.
  EXPECT_EQ(CaptureOutput([] { Output(OUT_CONSOLE | OUT_LOG | OUT_EPD, "late\n"); }), "late\n");
  EXPECT_EQ(ReadTextFile("Quorvel.log").find("late"), std::string::npos);
}

