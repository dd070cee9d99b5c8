// The alpha-beta search: its node count, the search of a node and its
// error dump. Uses the base, board and moves layers.
#pragma once

#include <cstdint>

#include "base/poll.h"
#include "base/state.h"
#include "board/board.h"
#include "search/searcher.h"

// The running thread's node count reached nodeLimit: with no helpers the
// search stops. With helpers, nodeLimit is also the thread's next look at
// the other threads: the search stops once the nodes of every thread reach
// the limit of the search, else the thread looks at the others' iterations
// and nodeLimit moves on.
void NodeLimitReached();

// Counts the node just entered: polls the input every pollnodes + 1 nodes
// and raises the stop once the node limit is reached. The count is stored
// as one whole word, since the main thread reads the helpers' counts.
inline void CountNode() {
  __atomic_store_n(&Thread().nodes, Thread().nodes + 1, __ATOMIC_RELAXED);
  if ((Thread().nodes & (uint64_t)(int64_t)Thread().pollnodes) == 0) PollInput();
  if (Thread().nodes >= Searcher().nodeLimit) NodeLimitReached();
}

int Search(Board& board, int depth, int alpha, int beta, int nullFlag, Line& line);
void ClearHistoryAndKillers();
// A new search on the thread: the history counters fall to a 2048th and
// the killers are cleared.
void AgeHistoryAndKillers();

// Board dump (both views, the move, the FEN) after make or unmake found an
// inconsistent board during a search.
void DumpSearchError(const Board& board, const Move& move);
