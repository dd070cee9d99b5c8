// The UCI front end's input: command lines of any length put together from
// the reader's pieces, and the line that waits for the end of a go.
#include "uci/lines.h"

#include <cctype>
#include <cstring>

#include "base/output.h"
#include "base/words.h"
#include "driver/input.h"
#include "uci/position.h"

// The line being put together, and whether it grew too long.
static std::string lineText;
static int lineTooLong = 0;
std::string waitingLine;
int lineWaits = 0;

void ClearLines() {
  lineText.clear();
  lineTooLong = 0;
  waitingLine.clear();
  lineWaits = 0;
}

int AddPiece(const char* piece) {
  size_t length = strlen(piece);
  int complete = length > 0 && piece[length - 1] == '\n';
  if (complete) length--;
  if (lineText.size() + length > MAX_LINE_CHARS)
    lineTooLong = 1;
  else
    lineText.append(piece, length);
  return complete;
}

void TakeLine(std::string& line) {
  size_t length = lineText.size();
  while (length > 0 && isspace((unsigned char)lineText[length - 1])) length--;
  line.assign(lineText, 0, length);
  lineText.clear();
  if (lineTooLong) {
    lineTooLong = 0;
    char word[UCI_WORD_SIZE];
    NextWord(line.c_str(), word, sizeof word);
    if (strcmp(word, "position") == 0)
      RefusePosition("a position line longer than %zu characters: no position until the next good one",
                     MAX_LINE_CHARS);
    else
      ProtocolLine("info string line longer than %zu characters ignored", MAX_LINE_CHARS);
    line.clear();
  }
}

int NextLine(std::string& line) {
  if (lineWaits) {
    line = waitingLine;
    lineWaits = 0;
    return 1;
  }
  char piece[INPUT_LINE_SIZE];
  if (TakeFromRing(piece)) {
    AddPiece(piece);
    TakeLine(line);
    return 1;
  }
  for (;;) {
    if (!ReadInputLine(piece)) {
      if (lineText.empty()) return 0;
      TakeLine(line);  // an unterminated last line still counts
      return 1;
    }
    if (AddPiece(piece)) {
      TakeLine(line);
      return 1;
    }
  }
}

const char* FirstWord(const char* line, char* word) { return NextWord(line, word, UCI_WORD_SIZE); }
