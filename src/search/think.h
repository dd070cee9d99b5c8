// Iterative deepening and the root search behind SearchPosition, and the
// root's state that the analysers read. Uses the base, board, moves and
// search layers.
#pragma once

#include "board/board.h"
#include "search/engine.h"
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

// Hands a thinking report of the main thread to the installed hook; the
// nodes are those of every thread, the line is continued from the table
// (see ContinueLineFromTable) from root, the position the line starts from.
// Helpers report nothing.
void ReportThinking(int kind, int ply, double elapsed, int score, const Line& line, const Board& root,
                    int bound = SCORE_EXACT);

// Tells the installed hook that the search of a root move begins (with the
// line as it stands, so that a hook may read any report's line).
inline void ReportRootMove(Move move, int number) {
  if (thinkingHook && Searcher().helperIndex == 0 && Searcher().multiPvLine <= Searcher().reportedLines)
    thinkingHook({THINKING_ROOT_MOVE, Searcher().rootDepth / 10, 0, 0, SearchedNodes(), &Searcher().rootLine,
                  Searcher().selDepth, move, number, SCORE_EXACT, Searcher().multiPvLine, 0});
}
