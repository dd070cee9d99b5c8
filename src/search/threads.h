// Helper threads of the parallel search. The thread that runs
// SearchPosition is the main thread: it alone polls the input, reports its
// thinking and decides the move. Each helper searches the same root with
// its own iterative deepening and its own copy of the search's state (the
// per-thread records Thread(), Attacks() and Searcher()), and shares
// only the transposition table; what it stores there steers the main thread.
// A helper searches the main thread's iteration or a deeper one; when it
// ends an iteration first, the main thread takes that iteration's result
// as its own and goes on with the next one.
// Uses the base, board, moves and search layers.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/search.h"
#include "search/sharedsearch.h"

// Searcher().helperIndex: 0 in the main thread, i in helper i (from 1).

// The threads a search runs on, the main thread included.
int SearchThreads();
// The most threads the setting takes: the hardware threads, at most
// MAX_SEARCH_THREADS.
int MaxSearchThreads();
// Sets the threads a search runs on (clamped to 1 .. MaxSearchThreads()):
// helpers are created or ended here, never during a search. Returns the
// count in force, fewer than asked when the system refuses a thread.
int SetSearchThreads(int count);

// Starts every helper on the root position board, whose moves are
// rootMoves, for at most maxDepth iterations. The game record up to the
// root and the main thread's node limit are shared out to them. With
// takeOver set, an iteration a helper finishes first ends the main thread's
// own (see TakeFinishedIteration).
void StartHelpers(const Board& board, int maxDepth, bool takeOver);
// Stops the helpers and returns once every one of them is idle. Does
// nothing when none runs.
void StopHelpers();
