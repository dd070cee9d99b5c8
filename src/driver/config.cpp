// The configuration file Quorvel.rc.
#include "driver/config.h"

#include <cstdio>
#include <cstring>

#include "base/files.h"
#include "base/state.h"
#include "base/words.h"
#include "driver/options.h"
#include "search/hash.h"
#include "search/level.h"

constexpr int RC_LINE_SIZE = 256;  // 255 characters and the terminator
constexpr int RC_WORD_SIZE = 64;

// Removes the line end (LF or CR-LF, or a lone CR) from a line.
static void StripLineEnd(char* line) {
  size_t length = strlen(line);
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = 0;
}

// Digits alone, with an optional sign.
static int IsWholeNumber(const char* text) {
  if (*text == '+' || *text == '-') text++;
  return *text != 0 && strspn(text, "0123456789") == strlen(text);
}

// A whole number in the row's range, or on or off; the file's own message
// otherwise. A check box sends 1 or 0; a person may write on or off.
static void ReadValue(const OptionRow& row, const char* value) {
  if (row.type == OPTION_CHECK) {
    if (strcmp(value, "1") == 0 || strcmp(value, "on") == 0 || strcmp(value, "true") == 0)
      SetOption(row, 1);
    else if (strcmp(value, "0") == 0 || strcmp(value, "off") == 0 || strcmp(value, "false") == 0)
      SetOption(row, 0);
    else
      printf("Error (%s must be on or off): %s\n", row.keyword, value);
    return;
  }
  int number = ToInt(value);
  if (!IsWholeNumber(value) || number < row.low || number > OptionHigh(row))
    printf("Error (%s must be %d to %d): %s\n", row.keyword, row.low, OptionHigh(row), value);
  else
    SetOption(row, number);
}

void ApplySetting(const char* keyword, const char* value) {
  for (int i = 0; i < OPTION_ROWS; i++) {
    const OptionRow& row = optionTable[i];
    if (row.keyword == nullptr || strcmp(keyword, row.keyword) != 0) continue;
    if (row.readSetting)
      row.readSetting(value);
    else
      ReadValue(row, value);
    return;
  }
  printf("Error (unknown RC command): %s\n", keyword);
}

static void ApplyConfigLine(const char* line) {
  char keyword[RC_WORD_SIZE];
  char value[RC_LINE_SIZE];
  const char* rest = NextWord(line, keyword, sizeof(keyword));
  NextWord(rest, value, sizeof(value));
  if (keyword[0] == 0) return;  // a line of blanks
  ApplySetting(keyword, value);
}

char settingsFile[PATH_SIZE];

// The settings of the shipped Quorvel.rc (a test reads that file and
// compares).
static const char* const SHIPPED_BOOK = "/usr/share/games/gnuchess/book.bin";
static const int SHIPPED_HASH_MEGABYTES = 64;
static const int SHIPPED_RESIGN_THRESHOLD = 1000;

void ApplyShippedSettings() {
  hashEntries = (uint32_t)((uint64_t)SHIPPED_HASH_MEGABYTES * 1000000u / HASH_SIZING_BYTES);
  resignThreshold = SHIPPED_RESIGN_THRESHOLD;
  kibitzMode = 0;
  if (RegularFileStatus(SHIPPED_BOOK) == 1) snprintf(bookName, sizeof bookName, "%s", SHIPPED_BOOK);
}

int ReadConfig() {
  if (!FindSettingsFile(settingsFile)) {
    printf("# No Quorvel.rc found: default settings.\n");
    ApplyShippedSettings();
    return 1;
  }
  FILE* file = fopen(settingsFile, "rb");
  if (file == nullptr) {
    printf("Cannot open RC file %s.\n", settingsFile);
    settingsFile[0] = 0;
    return 1;
  }
  printf("# Settings read from %s\n", settingsFile);
  ReadConfigLines(file);
  fclose(file);
  return 0;
}

void ReadConfigLines(FILE* file) {
  char line[RC_LINE_SIZE];
  while (fgets(line, sizeof(line), file) != nullptr) {
    size_t length = strlen(line);
    if (length == sizeof(line) - 1 && line[length - 1] != '\n') {
      // Over-long line: its first 255 characters count, the rest is dropped.
      int c;
      while ((c = fgetc(file)) != EOF && c != '\n') {
      }
    }
    StripLineEnd(line);
    if (line[0] == '#' || line[0] == 0) continue;
    ApplyConfigLine(line);
  }
}

