// Iterative deepening and the root search behind SearchPosition, and the
// root's state that the analysers read. Uses the base, board, moves and
// search layers.
#pragma once

#include "board/board.h"
#include "search/engine.h"
#include "search/search.h"
#include "search/threads.h"

extern thread_local constinit Move rootMoves[256];
extern thread_local constinit int rootMoveCount;
extern thread_local constinit Line rootLine;
// Whether the side to move was in check when rootMoves was generated.
extern thread_local constinit int rootInCheck;
extern thread_local constinit int lastRootScore;
// Effective branching figure of the last search.
extern thread_local constinit double effectiveBranching;

int RootSearch(int k, Board& board);
// The iterative deepening of helper thread index on its copy of the root
// (rootMoves set), for at most maxDepth iterations or until its stop.
void HelperSearch(Board& board, int maxDepth, int index);

// The rank (from 1) of the line being searched when several are, 0 for one.
extern thread_local constinit int multiPvLine;
// The lines reported: a playing level searches more lines than it shows.
extern thread_local constinit int reportedLines;

// Hands a thinking report of the main thread to the installed hook; the
// nodes are those of every thread, the line is continued from the table
// (see ContinueLineFromTable) from root, the position the line starts from.
// Helpers report nothing.
void ReportThinking(int kind, int ply, double elapsed, int score, const Line& line, const Board& root,
                    int bound = SCORE_EXACT);

// Tells the installed hook that the search of a root move begins (with the
// line as it stands, so that a hook may read any report's line).
inline void ReportRootMove(Move move, int number) {
  if (thinkingHook && helperIndex == 0 && multiPvLine <= reportedLines)
    thinkingHook({THINKING_ROOT_MOVE, rootDepth / 10, 0, 0, SearchedNodes(), &rootLine, selDepth, move, number, SCORE_EXACT,
                  multiPvLine});
}
