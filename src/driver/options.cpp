// The table of the engine's settings and the setters of its rows.
#include "driver/options.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "base/output.h"
#include "base/state.h"
#include "base/words.h"
#include "book/book.h"
#include "moves/movetext.h"
#include "search/engine.h"
#include "search/hash.h"
#include "search/level.h"
#include "search/threads.h"

// Milliseconds kept back from the clock on every move for the GUI and the
// pipes between them: the slowest GUI-to-engine round trip measured under
// xboard and polyglot on a busy machine was 95 ms.
constexpr int DEFAULT_MOVE_OVERHEAD = 100;
constexpr int MAX_MOVE_OVERHEAD = 5000;
// The highest resign threshold xboard's dialog offers.
constexpr int MAX_RESIGN_OPTION = 32000;
constexpr int DEFAULT_RESIGN_THRESHOLD = 1000;

int ownBookOption = 0;
int ponderOption = 0;
int moveOverheadOption = DEFAULT_MOVE_OVERHEAD;
int analyseModeOption = 0;
int multiPvLines = 1;

// What a setter kept instead of the value asked for, for the user.
static char setterNote[160];

static const char* SetHash(int megabytes) {
  if (ResizeHashTable(megabytes) == 0) return nullptr;
  snprintf(setterNote, sizeof setterNote, "not enough memory for %d MB; the table keeps %d MB", megabytes,
           HashTableMegabytes());
  return setterNote;
}

// "hash" in the file sizes the table allocated next.
static void ReadHashSetting(const char* value) {
  int megabytes = ToInt(value);
  if (megabytes < 1 || megabytes > HASH_MEGABYTES_MAX) {
    printf("Error (hash size must be 1 to %d MB): %s\n", HASH_MEGABYTES_MAX, value);
    return;
  }
  hashEntries = (uint32_t)((uint64_t)megabytes * 1000000u / HASH_SIZING_BYTES);
}

static const char* SetThreads(int count) {
  if (SetSearchThreads(count) == count) return nullptr;
  snprintf(setterNote, sizeof setterNote, "the system gave %d threads", SearchThreads());
  return setterNote;
}

static const char* BookText() { return bookName; }

// An empty name is no book.
static const char* SetBook(const char* name) {
  if (strlen(name) >= sizeof(bookName)) {
    snprintf(setterNote, sizeof setterNote, "a name of at most %d characters; unchanged", (int)sizeof(bookName) - 1);
    return setterNote;
  }
  strcpy(bookName, name[0] == 0 ? "off" : name);
  // The line saying what the book holds, or why it is not used, is for the
  // user: it is shown even where the engine's remarks go to the log.
  int kept = KeepConsoleInLog(0);
  OpenBook();
  fflush(stdout);
  KeepConsoleInLog(kept);
  return nullptr;
}

// "book" in the file names the book opened at start-up; an empty value
// keeps the book, and names longer than the field are cut to fit.
static void ReadBookSetting(const char* value) {
  if (value[0] == 0) return;
  strncpy(bookName, value, sizeof(bookName) - 1);
  bookName[sizeof(bookName) - 1] = 0;
}

// A negative threshold gives the default back.
static void ReadResignSetting(const char* value) {
  resignThreshold = ToInt(value);
  printf("# Resign Threshold set to %d\n", resignThreshold);
  if (resignThreshold < 0) {
    printf("Invalid resign threshold.  Default 1000 set.\n");
    resignThreshold = DEFAULT_RESIGN_THRESHOLD;
  }
}

// "kibitz" in the file switches kibitz lines on, whatever follows it.
static void ReadKibitzSetting(const char*) {
  kibitzMode = 1;
  printf("tellics kibitz kibitz is on.\n");
}

static const char* ClearHash(int) {
  ClearSearchMemory();
  return nullptr;
}

// Chess960 castling goes in and out as the king taking its own rook.
static int Chess960Value() { return PlayingChess960() ? 1 : 0; }
static const char* SetChess960(int on) {
  castlingText = on ? CASTLING_KING_TAKES_ROOK : CASTLING_KING_STEP;
  return nullptr;
}

int limitStrength = 0;
int levelElo = LEVEL_ELO_MAX;
uint32_t levelSeed = 0;

int PlayingElo() { return limitStrength && levelElo < LEVEL_ELO_MAX ? levelElo : 0; }

static int LevelSeedValue() { return (int)levelSeed; }
static const char* SetLevelSeed(int seed) {
  levelSeed = (uint32_t)seed;
  return nullptr;
}

// In the order of UCI's "option" lines and of xboard's "feature option"
// lines, each protocol taking the rows it names.
const OptionRow optionTable[] = {
    {.uciName = "Hash", .keyword = "hash", .type = OPTION_SPIN, .low = 1, .high = HASH_MEGABYTES_MAX,
     .defaultFromSettings = true, .value = HashTableMegabytes, .set = SetHash, .readSetting = ReadHashSetting},
    {.uciName = "Threads", .type = OPTION_SPIN, .low = 1, .highNow = MaxSearchThreads, .defaultValue = 1,
     .value = SearchThreads, .set = SetThreads},
    {.uciName = "Ponder", .type = OPTION_CHECK, .variable = &ponderOption},
    {.uciName = "OwnBook", .type = OPTION_CHECK, .variable = &ownBookOption},
    {.uciName = "BookFile", .xboardName = "Book file", .keyword = "book", .type = OPTION_FILE,
     .defaultFromSettings = true, .text = BookText, .setText = SetBook, .readSetting = ReadBookSetting,
     .valueName = "FILE", .help = "the opening book; off plays without one"},
    {.xboardName = "Resign threshold", .keyword = "resign", .type = OPTION_SPIN, .low = 0,
     .high = MAX_RESIGN_OPTION, .defaultValue = DEFAULT_RESIGN_THRESHOLD, .variable = &resignThreshold,
     .readSetting = ReadResignSetting, .valueName = "CP", .help = "resign after three scores this far behind; 0 never"},
    {.xboardName = "Kibitz", .keyword = "kibitz", .type = OPTION_CHECK, .variable = &kibitzMode,
     .readSetting = ReadKibitzSetting, .valueName = "0|1", .help = "kibitz lines after long iterations"},
    {.uciName = "Clear Hash", .type = OPTION_BUTTON, .set = ClearHash},
    {.uciName = "Move Overhead", .type = OPTION_SPIN, .low = 0, .high = MAX_MOVE_OVERHEAD,
     .defaultValue = DEFAULT_MOVE_OVERHEAD, .variable = &moveOverheadOption},
    {.uciName = "MultiPV", .xboardName = "MultiPV", .type = OPTION_SPIN, .low = 1, .high = MAX_MULTI_PV_LINES,
     .defaultValue = 1, .variable = &multiPvLines, .valueName = "N", .help = "the best lines each depth shows"},
    {.uciName = "UCI_AnalyseMode", .type = OPTION_CHECK, .variable = &analyseModeOption},
    {.uciName = "UCI_Chess960", .type = OPTION_CHECK, .value = Chess960Value, .set = SetChess960},
    {.uciName = "UCI_LimitStrength", .xboardName = "UCI_LimitStrength", .keyword = "limitstrength",
     .type = OPTION_CHECK, .defaultFromSettings = true, .variable = &limitStrength, .valueName = "0|1",
     .help = "play at the playing level of UCI_Elo"},
    {.uciName = "UCI_Elo", .xboardName = "UCI_Elo", .keyword = "elo", .type = OPTION_SPIN, .low = LEVEL_ELO_MIN,
     .high = LEVEL_ELO_MAX, .defaultFromSettings = true, .variable = &levelElo, .valueName = "N",
     .help = "the playing level's strength"},
    {.uciName = "Level Seed", .xboardName = "Level Seed", .keyword = "levelseed", .type = OPTION_SPIN, .low = 0,
     .high = INT_MAX, .defaultFromSettings = true, .value = LevelSeedValue, .set = SetLevelSeed,
     .valueName = "N", .help = "the level's choices; 0 draws a seed"},
};
constexpr int TABLE_ROWS = sizeof optionTable / sizeof optionTable[0];
const int OPTION_ROWS = TABLE_ROWS;

int OptionHigh(const OptionRow& row) { return row.highNow ? row.highNow() : row.high; }

int OptionValue(const OptionRow& row) { return row.variable ? *row.variable : row.value(); }

const char* SetOption(const OptionRow& row, int value) {
  if (row.variable == nullptr) return row.set(value);
  *row.variable = value;
  return nullptr;
}

// The values KeepSettingDefaults kept, by row.
static int keptDefaults[TABLE_ROWS];
static char keptDefaultText[TABLE_ROWS][BOOK_NAME_SIZE];

void KeepSettingDefaults() {
  for (int i = 0; i < OPTION_ROWS; i++) {
    const OptionRow& row = optionTable[i];
    if (!row.defaultFromSettings) continue;
    if (row.type == OPTION_FILE)
      snprintf(keptDefaultText[i], sizeof keptDefaultText[i], "%s", row.text());
    else
      keptDefaults[i] = OptionValue(row);
  }
}

int OptionDefault(const OptionRow& row) {
  return row.defaultFromSettings ? keptDefaults[&row - optionTable] : row.defaultValue;
}

const char* OptionDefaultText(const OptionRow& row) { return keptDefaultText[&row - optionTable]; }
