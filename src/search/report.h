// The thinking reports of a running search: their kinds, the record that
// the installed hook is handed, the default hook, and the calls by which
// the search reports. Uses the base, board, moves and search layers.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/searcher.h"
#include "search/sharedsearch.h"

// One thinking report of a running search.
constexpr int THINKING_NEW_BEST = 0;   // a new best root move
constexpr int THINKING_ITERATION = 1;  // an iteration ended
constexpr int THINKING_KIBITZ = 2;     // the kibitz point after an iteration
constexpr int THINKING_ROOT_MOVE = 3;  // the search of a root move begins
constexpr int THINKING_BOUND = 4;      // the window failed: the score is a bound, a re-search follows
// A stop cut the iteration off. Nothing of its unfinished root moves is
// reported: score and line are the last ones searched to their end (the
// iteration's last new best, reported already, or else the line it started
// from), for a front end that sends its last line again with the nodes of
// the whole search.
constexpr int THINKING_STOPPED = 5;

// Whether a reported score is exact or only a bound of the true score.
constexpr int SCORE_EXACT = 0;
constexpr int SCORE_LOWER = 1;  // at least the score (the window failed high)
constexpr int SCORE_UPPER = 2;  // at most the score (the window failed low)

struct ThinkingReport {
  int kind;
  int ply;           // the iteration
  double elapsed;    // seconds since the search started
  int score;
  uint64_t nodes;
  // The principal variation: the searched line, continued from the table's
  // moves up to the iteration's depth where a table hit cut it short (as it
  // stands, for THINKING_ROOT_MOVE and THINKING_STOPPED).
  const Line* line;
  int selDepth;      // deepest ply reached so far
  Move rootMove;     // THINKING_ROOT_MOVE: the move and its number from 1
  int rootMoveNumber;
  int bound;         // SCORE_EXACT, SCORE_LOWER or SCORE_UPPER
  int multiPv;       // the line's rank from 1 when several lines are searched; 0 for one line
  int mateMoves;     // for a mate score, MateInMoves of the line from the searched root; else 0
};

// Where thinking reports go. The default prints the engine's thinking lines
// (while "post" is on) and kibitz lines; a front end may install its own.
extern void (*thinkingHook)(const ThinkingReport& report);
void ShowThinking(const ThinkingReport& report);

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

// Whether a thinking report first looks for waiting input: only in a
// search of SearchPosition on the main thread, whose poll is the front
// end's (never while the speed is measured or a test searches directly).
extern bool pollBeforeReport;
// A new search: the line last shown belongs to another one.
void ForgetShownLine();
