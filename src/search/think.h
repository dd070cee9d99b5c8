// Iterative deepening and the root search behind SearchPosition, and the
// root's state that the analysers read. Uses the base, board, moves and
// search layers.
#pragma once

#include "board/board.h"
#include "search/engine.h"
#include "search/report.h"
#include "search/search.h"
#include "search/threads.h"

// The root's state (its moves, line, score) is the running thread's
// Searcher() (search/searcher.h).

int RootSearch(int k, Board& board);
// The iterative deepening of a helper thread on its copy of the root
// (rootMoves set), for at most maxDepth iterations or until its stop. Each
// iteration is one deeper than its last and never behind the main thread's;
// one the main thread has gone past is cut off, and one it ends by itself
// is offered to the main thread.
void HelperSearch(Board& board, int maxDepth);
