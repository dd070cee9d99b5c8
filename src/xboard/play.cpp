// The think driver of the xboard front end.
#include "xboard/play.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/clock.h"
#include "base/output.h"
#include "board/movegen.h"
#include "book/book.h"
#include "driver/options.h"
#include "driver/session.h"
#include "moves/makemove.h"
#include "moves/movetext.h"
#include "search/engine.h"
#include "search/gameend.h"
#include "search/level.h"
#include "search/think.h"
#include "search/timectl.h"
#include "xboard/takeback.h"

int analysisMode = 0;
int analysisDue = 0;
int illegalPosition = 0;
int paused = 0;
double secondsPerMove = 0;

// The principal variation of the last thinking report of a play or analysis
// search, and the key of the position it starts from.
static Line lastLine;
static u64 lastLineKey = 0;
// The opponent's expected reply after the engine's last move.
static Move expectedReply = 0;
static u64 expectedReplyKey = 0;
// The last analysis when it has ended: its time and depth for "stat01".
static double analysisElapsed = 0;
static int analysisDepth = 0;
// The running search is dropped: it prints nothing more.
static int searchDropped = 0;
// The last thinking line printed, so that the end of an iteration that only
// repeats it is not printed again.
static int shownPly = -1;
static int shownScore = 0;
static Line shownLine;

void ResetThinkingOutput() {
  searchDropped = 0;
  shownPly = -1;
}

void DropRunningSearch() {
  searchDropped = 1;
  StopSearch();
  forceMode = 1;  // no search of the old game starts before the new one
}

int ResignsWith(int score) {
  if (resignThreshold <= 0 || score >= -resignThreshold) return 0;
  // The engine's two previous moves of this game (take-back ends where the
  // game started), with the scores found for them.
  const int first = mainBoard.gamePly - SavedStateCount();
  for (int back = 2; back <= 4; back += 2) {
    const int ply = mainBoard.gamePly - back;
    if (ply < first || ply < 0 || ply >= GAME_HISTORY_SIZE) return 0;
    const int whiteScore = Thread().gameHistory[ply].score;
    if ((mainBoard.onMove == WHITE ? whiteScore : -whiteScore) >= -resignThreshold) return 0;
  }
  return 1;
}

// A mate score as interfaces read it: 100000 + the moves to mate, negative
// when the engine is mated; the same in thinking lines and comments.
static const int MATE_REPORTED = 100000;

static int ReportedScore(int score, int mateMoves) {
  if (!IsMateScore(score)) return score;
  return mateMoves > 0 ? MATE_REPORTED + mateMoves : -(MATE_REPORTED - mateMoves);
}

static void AppendToBookLine(const char* text) {
  size_t length = strlen(bookLine);
  size_t add = strlen(text);
  if (length + add < (size_t)BOOK_LINE_SIZE) memcpy(bookLine + length, text, add + 1);
}

static void PlayMove(const SearchResult& result) {
  if (searchDropped) return;
  Move m = result.move;
  char text[8];
  MoveToText(m, text);
  // A mate's distance from the last line shown for the move, or the move.
  Line line = {};
  if (lastLineKey == mainBoard.hashkey && lastLine.count > 0 && lastLine.moves[0] == m) {
    line = lastLine;
  } else {
    line.moves[0] = m;
    line.count = 1;
  }
  const int shownScore =
      ReportedScore(result.score, IsMateScore(result.score) ? MateInMoves(mainBoard, result.score, line) : 0);
  Output(OUT_CONSOLE | OUT_LOG, "Best move %d is: %s (%d) %d to %d, score=%d  elapsed=%lf\n",
         (mainBoard.gamePly + gamePlyOffset) / 2 + 1, text, result.rootIndex, MoveFrom(m), MoveTo(m), shownScore,
         result.elapsed);
  if (forceMode != 0) return;
  // A command during the search may have replaced the game position; the
  // move belongs to the position that was searched.
  if (mainBoard.hashkey != result.searchedKey) {
    printf("Error: the position changed during the search; no move played.\n");
    return;
  }
  if (ResignsWith(result.score)) {
    printf("resign\n");
    printf("# resigned: the last three scores were worse than -%d.\n", resignThreshold);
    forceMode = 1;
    return;
  }
  const int ply = mainBoard.gamePly;
  const int whiteScore = mainBoard.onMove == WHITE ? result.score : -result.score;
  const Move chosen = m;
  SaveStateBeforeMove();
  if (!MakeMove(m, mainBoard)) {
    // Only a board that is no game position gets here; the engine stops
    // playing rather than announce a move it did not make.
    DropSavedState();
    printf("Error: the engine's move %s cannot be made; entering force mode.\n", text);
    forceMode = 1;
    return;
  }
  if (ply >= 0 && ply < GAME_HISTORY_SIZE) Thread().gameHistory[ply].score = whiteScore;
  AppendToBookLine(text);
  if (MoveCaptured(m) || (MovePiece(m) & 15) == PAWN) Thread().lastIrreversiblePly = mainBoard.gamePly;
  comptime -= result.elapsed;
  expectedReply = lastLine.count >= 2 && lastLine.moves[0] == chosen ? lastLine.moves[1] : 0;
  expectedReplyKey = mainBoard.hashkey;
  printf("move %s\n", text);
}

// The book is asked for the engine's own move below its last half-move.
static int ProbeBookEarly() {
  if (mainBoard.gamePly + gamePlyOffset >= BOOK_PLIES) return 0;
  SaveStateBeforeMove();
  if (ProbeBook()) return 1;
  DropSavedState();
  return 0;
}

void Think(int mode) {
  SearchLimits limits = {};
  limits.mode = mode;
  limits.adjudicate = 1;
  limits.multiPV = multiPvLines;
  if (mode == THINK_PLAY) {
    limits.probeBook = ProbeBookEarly;
    limits.onResult = PlayMove;
    limits.moveTime = secondsPerMove;
    limits.elo = PlayingElo();
    limits.levelSeed = levelSeed;
  } else if (mode == THINK_PONDER) {
    // With seconds per move the ponder search takes ten moves' time at most,
    // and looks at the input as often as a search of that length does.
    static const double PONDER_MOVES = 10;
    limits.moveTime = PONDER_MOVES * secondsPerMove;
  }
  ResetThinkingOutput();
  RunThink(limits);
}

// Analysis of the game position until a command stops it or the search has
// nothing left to find (its last iteration, a forced mate).
static void Analyse() {
  analysisDue = 0;
  Move list[MOVE_LIST_SIZE];
  if (illegalPosition || GenerateMoves(mainBoard, list) == 0) return;
  SearchLimits limits = {};
  limits.mode = THINK_ANALYSE;
  limits.infinite = 1;
  limits.multiPV = multiPvLines;
  ResetThinkingOutput();
  RunThink(limits);
  analysisElapsed = ElapsedSince(Thread().searchStartTime);
  analysisDepth = Searcher().rootDepth / 10;
}

int RunDueSearch() {
  if (Thread().inSearch != 0 || paused) return 0;
  if (analysisMode) {
    if (!analysisDue) return 0;
    Analyse();
    return 1;
  }
  if (forceMode != 0 || illegalPosition) return 0;
  if (CheckGameEnd(mainBoard)) {
    printf("Entering forcemode.\n");
    forceMode = 1;
    return 0;
  }
  if (mainBoard.onMove == computerSide) {
    Think(THINK_PLAY);
    return 1;
  }
  // A playing level does not ponder: the table it would fill plays stronger.
  if (ponderMode == 2 && PlayingElo() == 0) {
    Think(THINK_PONDER);
    return 1;
  }
  return 0;
}

// Whether the line repeats the last one printed (depth, score and moves).
static int RepeatsTheShownLine(const ThinkingReport& report) {
  const Line& line = *report.line;
  if (report.ply != shownPly || report.score != shownScore || line.count != shownLine.count) return 0;
  for (int i = 0; i < line.count && i < MAX_LINE; i++)
    if (line.moves[i] != shownLine.moves[i]) return 0;
  return 1;
}


void XboardThinking(const ThinkingReport& report) {
  // A UCI currmove report, a bound before a re-search, an iteration cut off
  // by a stop, and the new best moves of the lines after the first have no
  // thinking line: each line gets one when its iteration ends.
  if (report.kind == THINKING_ROOT_MOVE || report.kind == THINKING_BOUND || report.kind == THINKING_STOPPED) return;
  if (report.kind == THINKING_NEW_BEST && report.multiPv > 1) return;
  // Nothing of a dropped search, nor of the one-ply search that guesses the
  // opponent's move before pondering (it is not of the game position).
  if (searchDropped || (runningThink == THINK_PONDER && !Thread().inPonder)) return;
  if (report.kind != THINKING_KIBITZ && report.multiPv <= 1 &&
      (runningThink == THINK_PLAY || runningThink == THINK_ANALYSE)) {
    lastLine = *report.line;
    lastLineKey = mainBoard.hashkey;
  }
  ThinkingReport shown = report;
  shown.score = ReportedScore(report.score, report.mateMoves);
  if (report.kind != THINKING_KIBITZ) {
    // An iteration's end that changes nothing in its last line is not
    // printed again.
    if (RepeatsTheShownLine(report)) return;
    shownPly = report.ply;
    shownScore = report.score;
    shownLine = *report.line;
  }
  if (analysisMode && runningThink == THINK_ANALYSE && report.kind != THINKING_KIBITZ) {
    PrintThinking(shown.ply, shown.elapsed, shown.score, (int)shown.nodes, *shown.line, 1);
    return;
  }
  ShowThinking(shown);
}

int HintMove(char* text) {
  Move hint = 0;
  if (analysisMode && lastLineKey == mainBoard.hashkey && lastLine.count > 0) hint = lastLine.moves[0];
  else if (expectedReplyKey == mainBoard.hashkey) hint = expectedReply;
  if (hint == 0) return 0;
  // Only a move of the position as it stands now.
  char hintText[8];
  MoveToText(hint, hintText);
  Move list[MOVE_LIST_SIZE];
  GenerateMoves(mainBoard, list);
  for (int i = 0; list[i]; i++) {
    MoveToText(list[i], text);
    if (strcmp(text, hintText) == 0) return 1;
  }
  return 0;
}

void PrintAnalysisStatus() {
  const bool running = runningThink == THINK_ANALYSE;
  double elapsed = running ? ElapsedSince(Thread().searchStartTime) : analysisElapsed;
  int depth = running ? Thread().inSearch : analysisDepth;
  int total = Searcher().rootMoveCount;
  int index = Searcher().rootMoveIndex < total ? Searcher().rootMoveIndex : 0;
  char text[8] = "";
  if (total > 0) MoveToText(Searcher().rootMoves[index], text);
  printf("stat01: %d %" PRIu64 " %d %d %d %s\n", (int)(elapsed * 100), SearchedNodes(), depth, total > 0 ? total - index - 1 : 0,
         total, text);
}
