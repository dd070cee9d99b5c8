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
// Moves the best root move to the front; the others keep their order.
void PromoteBestRootMove();
