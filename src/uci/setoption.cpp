// "option" lines and "setoption" of the UCI front end, from the engine's
// table of settings.
#include "uci/setoption.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/output.h"
#include "base/words.h"
#include "driver/options.h"
#include "uci/sizes.h"

// A whole decimal number in [low, high]; 0 with the reason when it is not.
static int SpinValue(const char* name, const char* value, int low, int high, int* result) {
  char* end = nullptr;
  // strtol sets errno only on overflow and never clears it, so a stale ERANGE left by earlier code
  // would otherwise reject a good value.
  errno = 0;
  long number = strtol(value, &end, 10);
  // An empty value parses nothing and leaves end on its terminator, so value[0] is checked
  // separately; trailing text such as "12x" stops end at 'x' and is refused.
  if (value[0] == 0 || *end != 0 || errno == ERANGE) {
    ProtocolLine("info string %s: \"%s\" is not a number; unchanged", name, value);
    return 0;
  }
  // The range is checked on the long before narrowing, so a value too big for int is refused
  // rather than wrapped.
  if (number < low || number > high) {
    ProtocolLine("info string %s: %ld is outside %d to %d; unchanged", name, number, low, high);
    return 0;
  }
  *result = (int)number;
  return 1;
}

static int CheckValue(const char* name, const char* value, int* result) {
  if (EqualIgnoringCase(value, "true")) *result = 1;
  else if (EqualIgnoringCase(value, "false")) *result = 0;
  else {
    ProtocolLine("info string %s: \"%s\" is not true or false; unchanged", name, value);
    return 0;
  }
  return 1;
}

void SendOptions() {
  for (int i = 0; i < OPTION_ROWS; i++) {
    const OptionRow& row = optionTable[i];
    if (row.uciName == nullptr) continue;
    // A file option whose default is empty or "off" is shown as "<empty>", the same word
    // SetOptionValue turns back into an empty name.
    if (row.type == OPTION_SPIN)
      ProtocolLine("option name %s type spin default %d min %d max %d", row.uciName, OptionDefault(row), row.low,
                   OptionHigh(row));
    else if (row.type == OPTION_CHECK)
      ProtocolLine("option name %s type check default %s", row.uciName, OptionDefault(row) ? "true" : "false");
    else if (row.type == OPTION_FILE)
      ProtocolLine("option name %s type string default %s", row.uciName,
                   OptionDefaultText(row)[0] == 0 || strcmp(OptionDefaultText(row), "off") == 0
                       ? "<empty>"
                       : OptionDefaultText(row));
    else
      ProtocolLine("option name %s type button", row.uciName);
  }
}

// Applies VALUE to the row: a number in its range, true or false, or a
// file name ("<empty>" for none).
static void SetOptionValue(const OptionRow& row, const char* name, const char* value) {
  int number = 0;
  const char* note = nullptr;
  if (row.type == OPTION_SPIN) {
    if (!SpinValue(name, value, row.low, OptionHigh(row), &number)) return;
    note = SetOption(row, number);
  } else if (row.type == OPTION_CHECK) {
    if (!CheckValue(name, value, &number)) return;
    note = SetOption(row, number);
  } else if (row.type == OPTION_FILE) {
    // A file row goes through its own setText, while spin, check and button rows go through
    // SetOption; a button passes 0.
    note = row.setText(strcmp(value, "<empty>") == 0 ? "" : value);
  } else {
    note = SetOption(row, 0);
  }
  // The setter's returned text, when there is one, goes to the GUI as an info string.
  if (note) ProtocolLine("info string %s: %s", name, note);
}

void CommandSetOption(const char* args) {
  // setoption name NAME [value VALUE]: the name may hold blanks, the value
  // is the rest of the line.
  char word[UCI_WORD_SIZE];
  const char* rest = NextWord(args, word, sizeof word);
  if (strcmp(word, "name") != 0) {
    ProtocolLine("info string setoption needs: name NAME [value VALUE]");
    return;
  }
  char name[UCI_WORD_SIZE] = "";
  const char* value = "";
  // Name words are joined with single blanks ("Hash   Size" becomes "Hash Size"), and words that
  // would overflow the buffer are dropped.
  for (;;) {
    const char* after = NextWord(rest, word, sizeof word);
    if (word[0] == 0) break;
    if (strcmp(word, "value") == 0) {
      // The value is the whole rest of the line after its leading blanks, so it may itself contain
      // blanks.
      value = after;
      while (isspace((unsigned char)*value)) value++;
      break;
    }
    if (name[0] != 0 && strlen(name) + 1 < sizeof name) strcat(name, " ");
    if (strlen(name) + strlen(word) < sizeof name) strcat(name, word);
    rest = after;
  }

  // Without "value", the value stays "", so a spin option reports it is not a number.
  for (int i = 0; i < OPTION_ROWS; i++) {
    if (optionTable[i].uciName && EqualIgnoringCase(name, optionTable[i].uciName)) {
      SetOptionValue(optionTable[i], name, value);
      return;
    }
  }
  ProtocolLine("info string unknown option \"%s\"", name);
}
