// The alpha-beta search and its shared state. Uses the base, board and
// moves layers.
#pragma once

#include <cstdint>

#include "base/poll.h"
#include "base/state.h"
#include "board/board.h"
#include "search/score.h"

constexpr int MAX_LINE = 100;
constexpr int MAX_KILLER_PLY = 100;

// A principal variation.
struct Line {
  int count;
  Move moves[MAX_LINE];
};

// The search's state that every search thread keeps its own copy of (see
// base/perthread.h); Searcher() is the running thread's. The fields of every
// node come first.
struct SearchState {
  int killerPly;
  int rootDepth;
  // Deepest ply from the root that the running search has reached, the
  // quiescence search included.
  int selDepth;
  // Plies of the running quiescence search below the node that started it.
  int quiescePly;
  // The stored move of the last table probe.
  Move hashMove;
  // 0 in the main thread, i in helper i (from 1).
  int helperIndex;
  // The running search stops once it has visited this many nodes (no limit
  // outside a search with a node limit).
  uint64_t nodeLimit;
  Move killerMove[MAX_KILLER_PLY];
  uint32_t history[64][64];

  // Written at the root for the analysers.
  int bestRoot;
  int bestRootScore;
  // The line of the last new best root move (written with bestRoot and
  // bestRootScore), and whether the root search under way has found one: set
  // to 0 before each root search, it tells what of a search cut off by a stop
  // was searched to its end.
  Line bestRootLine;
  int bestRootFound;
  // Index in rootMoves of the root move being searched.
  int rootMoveIndex;
  Line solutionLine;
  double solutionTime;
  uint64_t solutionNodes;
  int solutionDepth;

  // The root of the think driver (search/think.h).
  Move rootMoves[256];
  int rootMoveCount;
  Line rootLine;
  // Whether the side to move was in check when rootMoves was generated.
  int rootInCheck;
  int lastRootScore;
  // Effective branching figure of the last search.
  double effectiveBranching;
  // The rank (from 1) of the line being searched when several are, 0 for one.
  int multiPvLine;
  // The lines reported: a playing level searches more lines than it shows.
  int reportedLines;
};
extern PER_THREAD constinit SearchState searchState;
inline SearchState& Searcher() { return ThisThread(searchState); }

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

// Board dump (both views, the move, the FEN) after make or unmake found an
// inconsistent board during a search.
void DumpSearchError(const Board& board, const Move& move);
