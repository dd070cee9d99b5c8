// "go" of the UCI front end and the state of the running go. Uses the base,
// the board, the moves, the search and the book layers and the driver core.
#pragma once

#include "search/engine.h"

extern int searching;     // the search of "go" runs
extern int pondering;     // "go ponder" and no "ponderhit" yet
extern int holdBestMove;  // "infinite" or "ponder": bestmove waits for "stop" or "ponderhit"
extern SearchLimits ponderhitLimits;  // the search's limits once "ponderhit" arrives
// The move the search (or the book) chose; 0 for none.
extern Move resultMove;

// Reads the arguments of "go" and runs the search to its end (or answers at
// once where there is nothing to search). The "bestmove" is the caller's:
// it may have to wait for "stop" or "ponderhit" (holdBestMove).
void StartGo(const char* args);
