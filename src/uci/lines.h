// The UCI front end's input: the command line being put together from the
// input reader's pieces, and one line that arrived during a search and
// waits for its end. Uses the base and the driver core.
#pragma once

#include <string>

#include "uci/sizes.h"

// The line that arrived during a search, while lineWaits is 1.
extern std::string waitingLine;
extern int lineWaits;

// No line half read or waiting.
void ClearLines();

// Adds a piece of input (a line, or part of a longer one) to the line being
// put together. Returns 1 when the line is complete. A line beyond
// MAX_LINE_CHARS keeps only its beginning.
int AddPiece(const char* piece);
// Hands out the line put together (without its line end) and starts the
// next. A line that was too long is refused with a message and handed out
// empty; when it set a position, there is no position until the next one.
void TakeLine(std::string& line);
// The next command line, waiting for it: a line held back by a search
// first, then lines the xboard front end queued, then standard input.
// Returns 0 at the end of input.
int NextLine(std::string& line);
// The first word of a line (UCI_WORD_SIZE bytes) and the text after it.
const char* FirstWord(const char* line, char* word);
