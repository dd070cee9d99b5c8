// The engine's settings in one table: each row is one setting with its name
// in UCI, in xboard's settings dialog and in Quorvel.rc, its kind of value,
// its range, its default and how it is set. UCI's "option" lines and
// "setoption", xboard's "feature option" lines and "option", the rc reader
// and "help option" all go by the table: a new setting is one row.
// Part of the driver core: uses the base, the moves, the book and the search
// layers.
#pragma once

#include <cstdint>

// The kinds of value a setting takes.
constexpr int OPTION_SPIN = 0;    // a whole number from low to high
constexpr int OPTION_CHECK = 1;   // on (1) or off (0)
constexpr int OPTION_FILE = 2;    // a file name
constexpr int OPTION_BUTTON = 3;  // an action, with no value

struct OptionRow {
  const char* uciName = nullptr;     // in UCI's "option" lines; nullptr: not offered over UCI
  const char* xboardName = nullptr;  // in xboard's settings dialog; nullptr: not offered there
  const char* keyword = nullptr;     // in Quorvel.rc; nullptr: not a line of the file
  int type = OPTION_SPIN;
  int low = 0, high = 0;            // OPTION_SPIN: the range (see OptionHigh)
  int (*highNow)() = nullptr;       // the top of the range when the machine sets it
  int defaultValue = 0;             // OPTION_SPIN and OPTION_CHECK: the default UCI shows
  // UCI shows the value the session starts with (the settings file's) as
  // the default instead of defaultValue.
  bool defaultFromSettings = false;
  // OPTION_SPIN and OPTION_CHECK: a plain variable, or the two functions
  // that read and set the value.
  int* variable = nullptr;
  int (*value)() = nullptr;
  // Sets a value in range (OPTION_BUTTON: acts). nullptr when the value
  // was taken whole; otherwise what was kept instead, for the user.
  const char* (*set)(int value) = nullptr;
  // OPTION_FILE: the name now, and a new name (nullptr when taken, or why
  // it was refused).
  const char* (*text)() = nullptr;
  const char* (*setText)(const char* text) = nullptr;
  // The keyword's line of Quorvel.rc (xboard's "option" is read the same
  // way), with the file's own messages; nullptr reads OPTION_SPIN and
  // OPTION_CHECK values and checks the range.
  void (*readSetting)(const char* value) = nullptr;
  // For "help option": what VALUE stands for and what the setting does.
  const char* valueName = nullptr;
  const char* help = nullptr;
};

extern const OptionRow optionTable[];
extern const int OPTION_ROWS;

// The top of the row's range now.
int OptionHigh(const OptionRow& row);
// The value of an OPTION_SPIN or OPTION_CHECK row now.
int OptionValue(const OptionRow& row);
// Takes the values now of the rows whose default is the settings file's as
// their defaults (a UCI session does as it begins).
void KeepSettingDefaults();
// A row's default: its defaultValue, or the value KeepSettingDefaults kept;
// OptionDefaultText for an OPTION_FILE row.
int OptionDefault(const OptionRow& row);
const char* OptionDefaultText(const OptionRow& row);
// Sets an OPTION_SPIN or OPTION_CHECK row to a value in its range, or
// presses an OPTION_BUTTON row; nullptr, or what was kept instead.
const char* SetOption(const OptionRow& row, int value);

// The settings only UCI offers, which its front end reads.
extern int ownBookOption;       // "OwnBook": the engine's book plays
extern int ponderOption;        // "Ponder": the GUI may send "go ponder"
extern int moveOverheadOption;  // "Move Overhead": milliseconds kept back from the clock
extern int analyseModeOption;   // "UCI_AnalyseMode": a search is analysis, never a game move
// Best lines each iteration finds and shows, best first ("MultiPV").
extern int multiPvLines;
// The playing level: "UCI_LimitStrength", "UCI_Elo", and the seed of the
// level's choices ("Level Seed"; 0: one drawn once per run). The front ends
// put them into a game move's search limits.
extern int limitStrength;
extern int levelElo;
extern uint32_t levelSeed;
// The Elo a game move is to be played at: levelElo while limitStrength is
// on and the level is below full strength, otherwise 0 (full strength).
int PlayingElo();
constexpr int MAX_MULTI_PV_LINES = 16;
