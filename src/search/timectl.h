// Time allocation: the stop thresholds and the poll interval of a search,
// the clock check at each poll, and the thinking line. Uses the base, board,
// moves and search layers.
#pragma once

#include "search/searcher.h"

// The longest clock, time per move or increment the time allocation takes
// (ten thousand minutes, well inside the period of the clock).
constexpr double MAX_CLOCK_SECONDS = 600000.0;
// The most moves a time control may count.
constexpr int MAX_MOVES_PER_CONTROL = 10000;

// Sets stopTimeA/B/C and pollnodes from the game clock for a search of the
// mode (THINK_PLAY, THINK_PONDER, THINK_ANALYSE) and prints them.
void AllocateTime(int mode);
// The record of the iterations' times that the next iteration's estimate
// uses: a search starts a new record (the last becomes the previous search's)
// and records each iteration's seconds as it ends, or is cut short.
void StartIterationRecord();
void RecordIteration(int depth, double seconds);
// Whether iteration nextDepth of a search under the clock may start: false
// when the time the iterations took so far (elapsed seconds), grown by the
// branching figure, or the time this depth took in the previous search, says
// it would end well past the move's budget. Always true without a clock
// (fixed time, no limit, pondering, analysis).
bool NextIterationFits(int nextDepth, double elapsed, double branching);
// A search of at most the given seconds.
void AllocateFixedTime(double seconds);
// A search that only a stop ends.
void AllocateNoTimeLimit();
// Raises endSearch to STOP_SOFT, STOP_FIRM or STOP_NOW as the elapsed time of the running search
// passes the thresholds.
void CheckStopTimes();
void PrintThinking(int ply, double elapsed, int score, int nodes, const Line& line, int form);
