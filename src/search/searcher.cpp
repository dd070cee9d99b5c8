// The per-thread search record, as every thread starts it.
#include "search/searcher.h"

#include <cstdio>

#include "base/output.h"
#include "board/fen.h"
#include "moves/movetext.h"

// Every thread's copy starts from these values: nodeLimit at UINT64_MAX means no node limit until
// a search sets one, and reportedLines at MAX_MULTI_PV lets ReportRootMove's check multiPvLine <=
// reportedLines pass for every line. effectiveBranching starts at 1.0, and every other field is
// zero.
PER_THREAD constinit SearchState searchState = {.killerPly = 0,
                                                .rootDepth = 0,
                                                .selDepth = 0,
                                                .quiescePly = 0,
                                                .hashMove = 0,
                                                .helperIndex = 0,
                                                .nodeLimit = UINT64_MAX,
                                                .killerMove = {},
                                                .history = {},
                                                .bestRoot = 0,
                                                .bestRootScore = 0,
                                                .bestRootLine = {},
                                                .bestRootFound = 0,
                                                .rootMoveIndex = 0,
                                                .solutionLine = {},
                                                .solutionTime = 0,
                                                .solutionNodes = 0,
                                                .solutionDepth = 0,
                                                .rootMoves = {},
                                                .rootMoveCount = 0,
                                                .rootLine = {},
                                                .rootInCheck = 0,
                                                .lastRootScore = 0,
                                                .effectiveBranching = 1.0,
                                                .multiPvLine = 0,
                                                .reportedLines = MAX_MULTI_PV};

// Search calls this when Thread().searchError is set, either just after MakeMove or once the child
// search returns, and then returns 0 from that node, so each level of the search prints its own
// dump.
void DumpSearchError(const Board& board, const Move& move) {
  DisplayBoard(board, 0);
  DisplayBoard(board, 1);
  // The move goes to both console and log, like the board views, but the FEN below goes to
  // standard output only.
  PrintMove(OUT_CONSOLE | OUT_LOG, move);
  Output(OUT_CONSOLE | OUT_LOG, "\n");
  char fen[FEN_SIZE];
  WriteFen(board, fen);
  printf("FEN: %s\n", fen);
}
