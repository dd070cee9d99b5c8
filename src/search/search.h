// The alpha-beta search of a node, and the history and killers it keeps.
// Uses the base, board and moves layers.
#pragma once

#include <cstdint>

#include "base/poll.h"
#include "base/state.h"
#include "board/board.h"
#include "search/searcher.h"
#include "search/sharedsearch.h"

int Search(Board& board, int depth, int alpha, int beta, int nullFlag, Line& line);
void ClearHistoryAndKillers();
// A new search on the thread: the history counters fall to a 2048th and
// the killers are cleared.
void AgeHistoryAndKillers();

