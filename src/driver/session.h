// The search the xboard/console interpreter runs now: its kind, read by the
// commands that arrive during it and by the thinking output, and the
// analysis the console tools run. Uses the engine interface.
#pragma once

#include "search/engine.h"

// THINK_PLAY, THINK_PONDER or THINK_ANALYSE while the think driver, the
// analysis or a console tool runs a search through RunThink; -1 otherwise.
extern int runningThink;

// Searches mainBoard under the limits with runningThink set to their mode.
void RunThink(const SearchLimits& limits);

// The analysis of the console tools: mainBoard for comptime seconds (or
// fixedDepth plies), the game's end judged first.
void AnalyseMainBoard();
