// The search's per-thread record and its line type: what a running search
// keeps for its nodes, its root and its reports, one copy per thread. The
// bottom of the search layer beside the score scale: the evaluation, the
// table and the quiescence search read and write it without calling up.
// Also the dump of a board found inconsistent during a search. Uses the
// base, board and moves layers.
#pragma once

#include <cstdint>

#include "base/state.h"
#include "board/board.h"
#include "search/score.h"

// The most lines MultiPV may ask for.
constexpr int MAX_MULTI_PV = 64;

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

// Board dump (both views, the move, the FEN) after make or unmake found an
// inconsistent board during a search.
void DumpSearchError(const Board& board, const Move& move);
