// "position" of the UCI front end, and whether there is a position to
// search. Uses the base, the board and the search layers.
#pragma once

#include "base/output.h"
#include "uci/sizes.h"

// 0 after a position that could not be set, until the next good one;
// positionProblem says why.
extern int positionUsable;
extern char positionProblem[FEN_TEXT_SIZE + 256];

// A position that cannot be set: the message goes out as an info string,
// and "go" searches nothing until the next good position.
void RefusePosition(const char* format, ...) PRINTF_LIKE(1, 2);
void CommandPosition(const char* args);
