// The alpha-beta search and its shared state. Uses the base, board and
// moves layers.
#pragma once

#include <cstdint>

#include "base/poll.h"
#include "base/state.h"
#include "board/board.h"

constexpr int MAX_LINE = 100;
constexpr int MAX_KILLER_PLY = 100;
constexpr int MATE_SCORE = 32700;

// A principal variation.
struct Line {
  int count;
  Move moves[MAX_LINE];
};

extern thread_local constinit uint32_t history[64][64];
extern thread_local constinit Move killerMove[MAX_KILLER_PLY];
extern thread_local constinit int killerPly;
extern thread_local constinit int rootDepth;

// Written at the root for the analysers.
extern thread_local constinit int bestRoot;
extern thread_local constinit int bestRootScore;
// The line of the last new best root move (written with bestRoot and
// bestRootScore), and whether the root search under way has found one: set
// to 0 before each root search, it tells what of a search cut off by a stop
// was searched to its end.
extern thread_local constinit Line bestRootLine;
extern thread_local constinit int bestRootFound;
// Index in rootMoves of the root move being searched.
extern thread_local constinit int rootMoveIndex;
extern thread_local constinit Line solutionLine;
extern thread_local constinit double solutionTime;
extern thread_local constinit uint64_t solutionNodes;
extern thread_local constinit int solutionDepth;

// The running search stops once it has visited this many nodes (no limit
// outside a search with a node limit).
extern thread_local constinit uint64_t nodeLimit;
// Deepest ply from the root that the running search has reached, the
// quiescence search included.
extern thread_local constinit int selDepth;

// The main thread's node count reached nodeLimit: with no helpers the
// search stops; with helpers it stops once the nodes of every thread reach
// the limit of the search, else nodeLimit moves on by a share of the rest.
void NodeLimitReached();

// Counts the node just entered: polls the input every pollnodes + 1 nodes
// and raises the stop once the node limit is reached. The count is stored
// as one whole word, since the main thread reads the helpers' counts.
inline void CountNode() {
  __atomic_store_n(&nodes, nodes + 1, __ATOMIC_RELAXED);
  if ((nodes & (uint64_t)(int64_t)pollnodes) == 0) PollInput();
  if (nodes >= nodeLimit) NodeLimitReached();
}

int Search(Board& board, int depth, int alpha, int beta, int nullFlag, Line& line);
void ClearHistoryAndKillers();

// Board dump (both views, the move, the FEN) after make or unmake found an
// inconsistent board during a search.
void DumpSearchError(const Board& board, const Move& move);
