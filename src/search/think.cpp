// The search under limits: adjudication, book, iterative deepening with an
// aspiration window at the root, and the chosen move for the caller.
#include "search/think.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/clock.h"
#include "base/output.h"
#include "base/poll.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "board/verify.h"
#include "moves/makemove.h"
#include "search/gameend.h"
#include "search/hash.h"
#include "search/level.h"
#include "search/score.h"
#include "search/tableline.h"
#include "search/threads.h"
#include "search/timectl.h"

static const int ASPIRATION = 75;
static const int RESEARCH_MARGIN = 20;

// One iteration of k plies in the window (alpha, beta), re-searched once
// with a widened window on a fail low or fail high.
static int RootWindowSearch(int k, Board& board, int alpha, int beta) {
  Searcher().rootDepth = 10 * k;
  Searcher().killerPly = 0;
  Thread().searchError = 0;
  // What the iteration starts from: its line and score when a stop cuts it
  // off before any of its root moves is searched to the end.
  const Line startLine = Searcher().rootLine;
  const int startScore = Searcher().lastRootScore;
  Searcher().bestRootFound = 0;

  int v = Search(board, Searcher().rootDepth, alpha, beta, 0, Searcher().rootLine);
  Searcher().lastRootScore = v;
  // What the iteration reports: a bound (with the failed window's score)
  // when the window failed and was not searched again (a ponder search).
  int bound = SCORE_EXACT;
  int boundScore = v;
  if (v <= alpha && !Thread().inPonder && Thread().endSearch != STOP_NOW) {
    if (Searcher().helperIndex == 0) Output(OUT_CONSOLE | OUT_LOG, "fail-low, alpha=%d.  Researching depth %d...\n", alpha, k);
    ReportThinking(THINKING_BOUND, k, ElapsedSince(Thread().searchStartTime), v, Searcher().rootLine, board, SCORE_UPPER);
    v = Search(board, Searcher().rootDepth, -FULL_WINDOW, beta + RESEARCH_MARGIN, 0, Searcher().rootLine);
    Searcher().lastRootScore = v;
    alpha = -FULL_WINDOW;
  } else if (v <= alpha) {
    bound = SCORE_UPPER;
  }
  if (v >= beta && !Thread().inPonder) {
    // A stop makes the move it cut off return beta: that is no fail high.
    if (Thread().endSearch != STOP_NOW) {
      if (Searcher().helperIndex == 0) Output(OUT_CONSOLE | OUT_LOG, "fail-high, beta=%d.  Researching depth %d...\n", beta, k);
      ReportThinking(THINKING_BOUND, k, ElapsedSince(Thread().searchStartTime), v, Searcher().rootLine, board, SCORE_LOWER);
    }
    boundScore = v;
    v = Search(board, Searcher().rootDepth, alpha - RESEARCH_MARGIN, FULL_WINDOW, 0, Searcher().rootLine);
    Searcher().lastRootScore = v;
  } else if (v >= beta) {
    bound = SCORE_LOWER;
    boundScore = v;
  }

  if (IterationTakenOver()) return Searcher().lastRootScore;  // the helper's result replaces it
  if (Thread().endSearch != STOP_NONE) {
    // A stop cut the iteration off. The root move it was searching has no
    // score or line to trust, nor has a window that failed without its
    // re-search: the iteration keeps, and reports, only what it searched
    // to the end, its last new best (whose line went out when it was
    // found), or else the line it started from.
    SearchState& searcher = Searcher();
    if (searcher.bestRootFound) {
      searcher.rootLine = searcher.bestRootLine;
      searcher.lastRootScore = searcher.bestRootScore;
    } else {
      searcher.rootLine = startLine;
      searcher.lastRootScore = startScore;
    }
    ReportThinking(THINKING_STOPPED, k, ElapsedSince(Thread().searchStartTime), searcher.lastRootScore,
                   searcher.rootLine, board);
    return searcher.lastRootScore;
  }

  if (Thread().inPonder == 0) {
    if (!VerifyBoard(board)) printf("Problem: Search has corrupted mainBoard\n");
    if (Thread().searchError) {
      printf("Search ErrorU back at root.\n");
      DisplayBoard(board, 0);
      DisplayBoard(board, 1);
      char fen[FEN_SIZE];
      WriteFen(board, fen);
      printf("FEN: %s\n", fen);
      Thread().inSearch = 0;
      return 0;
    }
  }

  ReportThinking(THINKING_ITERATION, Searcher().rootDepth / 10, ElapsedSince(Thread().searchStartTime),
                 bound == SCORE_EXACT ? Searcher().lastRootScore : boundScore, Searcher().rootLine, board, bound);
  return Searcher().lastRootScore;
}

int RootSearch(int k, Board& board) {
  if (k == 1) {
    Searcher().bestRoot = 0;
    __atomic_store_n(&Thread().nodes, 0, __ATOMIC_RELAXED);  // read by the main thread in a helper
    Searcher().selDepth = 0;
    // A new search: the lines of an earlier one belong to another position
    // and must never show up in this one's thinking or results.
    Searcher().rootLine.count = 0;
    Searcher().lastRootScore = 0;
    ForgetShownLine();
    Searcher().solutionLine.count = 0;
    Searcher().solutionDepth = 0;
    Searcher().solutionTime = 0;
    Searcher().solutionNodes = 0;
    return RootWindowSearch(1, board, -FULL_WINDOW, FULL_WINDOW);
  }
  return RootWindowSearch(k, board, Searcher().lastRootScore - ASPIRATION, Searcher().lastRootScore + ASPIRATION);
}

// The lines of a search for several best root moves: each line's score
// (the centre of its next aspiration window) and principal variation.
static PER_THREAD constinit int pvScores[MAX_MULTI_PV] = {};
static PER_THREAD constinit Line pvLines[MAX_MULTI_PV] = {};

// Iteration k for the best `lines` root moves: line p is the best of the
// root moves that the lines before it did not take. The chosen moves end
// up at the front of rootMoves in rank order, the rest keep their order.
// A line cut off by a stop keeps its place from the iteration before.
static int MultiPvIteration(int k, Board& board, int lines) {
  const int count = Searcher().rootMoveCount;
  if (count == 0) return RootSearch(k, board);
  Move all[256];
  memcpy(all, Searcher().rootMoves, sizeof(all));
  if (lines > count) lines = count;
  for (int p = 0; p < lines; p++) {
    memcpy(Searcher().rootMoves, all + p, (size_t)(count - p + 1) * sizeof(Move));
    Searcher().rootMoveCount = count - p;
    Searcher().multiPvLine = p + 1;
    int v;
    if (p == 0) {
      v = RootSearch(k, board);
    } else {
      Searcher().bestRoot = 0;
      // The line starts from what it was at the iteration before (what a
      // stop leaves it with when none of its moves is searched to the end).
      if (k == 1) {
        Searcher().rootLine.count = 0;
        Searcher().lastRootScore = 0;
      } else {
        Searcher().rootLine = ThisThread(pvLines)[p];
        Searcher().lastRootScore = ThisThread(pvScores)[p];
      }
      v = k == 1 ? RootWindowSearch(1, board, -FULL_WINDOW, FULL_WINDOW)
                 : RootWindowSearch(k, board, ThisThread(pvScores)[p] - ASPIRATION, ThisThread(pvScores)[p] + ASPIRATION);
    }
    if (Thread().endSearch != STOP_NONE && p > 0) break;
    const Move best = Searcher().rootMoves[Searcher().bestRoot];
    memmove(all + p + 1, all + p, (size_t)Searcher().bestRoot * sizeof(Move));
    all[p] = best;
    ThisThread(pvScores)[p] = v;
    ThisThread(pvLines)[p] = Searcher().rootLine;
    if (Thread().endSearch != STOP_NONE) break;
  }
  memcpy(Searcher().rootMoves, all, sizeof(all));
  Searcher().rootMoveCount = count;
  Searcher().multiPvLine = 0;
  Searcher().bestRoot = 0;
  Searcher().rootLine = ThisThread(pvLines)[0];
  Searcher().lastRootScore = ThisThread(pvScores)[0];
  return ThisThread(pvScores)[0];
}

// Ponder set-up: guess the opponent's move with a one-ply search and play
// it on the search copy. Returns 0 when the opponent's move (or another
// command that stops the search) arrived meanwhile: there is nothing left to
// ponder on, and a ponder search now would run on the engine's own clock.
static int PredictOpponentMove(Board& board, u64 searchedKey) {
  Searcher().rootMoveCount = GenerateMoves(board, Searcher().rootMoves);
  Searcher().rootInCheck = Attacks().inCheck;
  Thread().inSearch = 1;
  Searcher().bestRoot = 0;
  Thread().endSearch = STOP_NONE;
  RootSearch(1, board);
  Move guess = Searcher().rootMoves[Searcher().bestRoot];
  MakeMove(guess, board);
  Thread().inSearch = 0;
  Thread().inPonder = 1;
  ClearHashTable();
  ClearHistoryAndKillers();
  return Thread().endSearch != STOP_NOW && mainBoard.hashkey == searchedKey;
}

void PromoteBestRootMove() {
  if (Searcher().bestRoot == 0) return;
  Move best = Searcher().rootMoves[Searcher().bestRoot];
  memmove(Searcher().rootMoves + 1, Searcher().rootMoves, (size_t)Searcher().bestRoot * sizeof(Move));
  Searcher().rootMoves[0] = best;
  Searcher().bestRoot = 0;
}

// The stop thresholds of the limits: none, a fixed time, or the clock's
// allocation for the mode.
static void AllocateForLimits(const SearchLimits& limits) {
  if (limits.moveNow)
    AllocateFixedTime(0);
  else if (limits.infinite)
    AllocateNoTimeLimit();
  else if (limits.moveTime > 0)
    AllocateFixedTime(limits.moveTime);
  else
    AllocateTime(limits.mode);
}

void RestartClock(const SearchLimits& limits) {
  AllocateForLimits(limits);
  Thread().searchStartTime = ReadClock();
}

// Keeps the root moves named in the list (ended by 0), in their order. A
// list that names none of them leaves every move.
static void KeepSearchMoves(const Move* searchMoves) {
  int kept = 0;
  for (int i = 0; i < Searcher().rootMoveCount; i++)
    for (const Move* m = searchMoves; *m; m++)
      if (*m == Searcher().rootMoves[i]) {
        Searcher().rootMoves[kept++] = Searcher().rootMoves[i];
        break;
      }
  if (kept == 0) return;
  Searcher().rootMoves[kept] = 0;
  Searcher().rootMoveCount = kept;
}

// Where move m stands in the root's move list, -1 when it is not there.
static int RootMoveIndex(Move m) {
  const SearchState& searcher = Searcher();
  for (int i = 0; i < searcher.rootMoveCount; i++)
    if (searcher.rootMoves[i] == m) return i;
  return -1;
}

// The playing level's move among the kept lines, as the result. Its line
// is reported once more as the search's line (a front end drops a report
// that repeats the last), so that the thinking shown ends with the move
// played also when it is not the best or a later iteration was cut short.
static SearchResult LevelResult(int elo, SearchResult result, const Board& root) {
  SearchState& searcher = Searcher();
  int depth;
  if (!ChooseLevelMove(elo, result.searchedKey, mainBoard.gamePly + gamePlyOffset, result.move, result.score,
                       searcher.rootLine, depth))
    return result;
  const int index = RootMoveIndex(result.move);
  if (index >= 0) result.rootIndex = index;
  searcher.multiPvLine = 0;
  Thread().endSearch = STOP_NONE;
  ReportThinking(THINKING_ITERATION, depth, result.elapsed, result.score, searcher.rootLine, root);
  return result;
}

// Makes a helper's finished iteration the main thread's: its line, score
// and best root move. False (the main thread's own cut-off iteration
// stands) when its move is not one of the root moves.
static bool AdoptIteration(const FinishedIteration& taken) {
  const int index = taken.line.count > 0 ? RootMoveIndex(taken.line.moves[0]) : -1;
  if (index < 0) return false;
  SearchState& searcher = Searcher();
  searcher.bestRoot = index;
  searcher.rootLine = taken.line;
  searcher.lastRootScore = taken.score;
  searcher.rootDepth = 10 * taken.depth;
  return true;
}

// Whether iteration k's mate score (Searcher().rootLine's) ends the search.
// The line must reach the mate on the board, walked on by the table's moves:
// a mate score that came from the table alone (an earlier search's, or a
// ponder search's) with no line to it is searched deeper. On several
// threads a helper's mate reaches the main thread's first iterations
// through the table, ahead of its own search: those go on until the
// iteration is as deep as the mate is long in moves, as one thread's own
// search would, so that every line of a MultiPV search finds its mates.
static bool MateIsSettled(const Board& root, int k, bool shared) {
  const int plies = PliesToMate(root, Searcher().rootLine);
  if (plies < 0) return false;
  return !shared || k >= (plies + 1) / 2;
}

void SearchPosition(const SearchLimits& limits) {
  const int mode = limits.mode;
  if (limits.adjudicate && CheckGameEnd(mainBoard)) {
    printf("Entering forcemode.\n");
    forceMode = 1;
    Thread().inSearch = 0;
    return;
  }

  Board board = mainBoard;
  const u64 searchedKey = mainBoard.hashkey;
  positionLeft = 0;

  AgeHistoryAndKillers();

  if (mode == THINK_PONDER) {
    if (!PredictOpponentMove(board, searchedKey)) {
      Thread().inSearch = 0;
      Thread().endSearch = STOP_NONE;
      Thread().inPonder = 0;
      if (ponderMode != 0) ponderMode = 1;
      return;
    }
  } else if (mode == THINK_PLAY) {
    if (limits.probeBook && limits.probeBook()) return;
  }
  pollBeforeReport = true;

  int maxDepth = fixedDepth > 0 ? fixedDepth : MAX_SEARCH_DEPTH;
  if (limits.depth > 0 && limits.depth < maxDepth) maxDepth = limits.depth;
  Searcher().rootMoveCount = GenerateMoves(board, Searcher().rootMoves);
  Searcher().rootInCheck = Attacks().inCheck;
  if (mode == THINK_PLAY && Searcher().rootMoveCount == 1) maxDepth = 1;
  // No time on the clock: the first iteration's move, at once.
  const int moveNow = mode == THINK_PLAY && !limits.infinite &&
                      (limits.moveNow || (limits.moveTime <= 0 && comptime <= 0));
  if (moveNow) maxDepth = 1;
  int lines = limits.multiPV < 1 ? 1 : limits.multiPV > MAX_MULTI_PV ? MAX_MULTI_PV : limits.multiPV;
  // A playing level searches its lines on the main thread alone (so that
  // it plays alike at any thread count) and shows only the lines asked for.
  const int elo = mode == THINK_PLAY ? limits.elo : 0;
  lines = StartLevelSearch(elo, limits.levelSeed, lines);
  if (limits.searchMoves) KeepSearchMoves(limits.searchMoves);
  if (mode == THINK_PONDER && Searcher().rootMoveCount == 0) {
    ponderMode = 0;
    maxDepth = 0;
  }

  if (moveNow)
    AllocateNoTimeLimit();  // one iteration of one ply: it is never cut short
  else
    AllocateForLimits(limits);
  Thread().searchStartTime = ReadClock();
  Thread().endSearch = STOP_NONE;
  Searcher().nodeLimit = limits.nodes > 0 ? limits.nodes : UINT64_MAX;

  const bool sharedSearch = maxDepth > 1 && elo == 0 && SearchThreads() > 1;
  if (sharedSearch) StartHelpers(board, maxDepth, lines == 1);

  int v = 0;
  double elapsed = 0;
  double iterationTimes[2] = {0, 0};
  int finishedIterations = 0;
  Searcher().effectiveBranching = 1.0;
  StartIterationRecord();
  for (int k = 1; k <= maxDepth; k++) {
    Thread().inSearch = k;
    MainIterationStarts(k);
    const double iterationStart = ReadClock();
    v = lines > 1 ? MultiPvIteration(k, board, lines) : RootSearch(k, board);
    elapsed = ElapsedSince(Thread().searchStartTime);
    RecordIteration(k, ElapsedSince(iterationStart));
    FinishedIteration taken;
    if (TakeFinishedIteration(taken) && AdoptIteration(taken)) {
      k = taken.depth;
      v = taken.score;
      ReportThinking(THINKING_ITERATION, k, elapsed, v, Searcher().rootLine, board);
    }
    // Only an iteration that ended by itself is kibitzed.
    if (!Thread().inPonder && Thread().endSearch == STOP_NONE)
      ReportThinking(THINKING_KIBITZ, Searcher().rootDepth / 10, elapsed, v, Searcher().rootLine, board);
    if (Thread().endSearch != STOP_NONE) {
      Output(OUT_CONSOLE | OUT_LOG, "# Endsearch=%d\n", Thread().endSearch);
      break;
    }
    if (elo > 0 && LevelIterationEnded(k, lines, ThisThread(pvScores), ThisThread(pvLines))) break;
    // Branching figure: ratio of the last two completed iterations' times.
    iterationTimes[0] = iterationTimes[1];
    iterationTimes[1] = elapsed;
    if (++finishedIterations >= 2 && iterationTimes[0] > 0)
      Searcher().effectiveBranching = iterationTimes[1] / iterationTimes[0];
    if (IsMateScore(v) && MateIsSettled(board, k, sharedSearch)) {  // deeper iterations add nothing
      if (mode == THINK_PONDER) ponderMode = 0;
      break;
    }
    // Under the clock no iteration starts that would end well past the
    // move's budget (a level's search is ended by its nodes instead).
    if (elo == 0 && !NextIterationFits(k + 1, elapsed, Searcher().effectiveBranching)) {
      Output(OUT_CONSOLE | OUT_LOG, "# Next iteration would not fit: %.3f s spent\n", elapsed);
      break;
    }
    PromoteBestRootMove();
  }
  StopHelpers();
  pollBeforeReport = false;

  if (mode == THINK_PLAY) {
    if (ponderMode != 0) ponderMode = 2;
    SearchResult result = {Searcher().rootMoves[Searcher().bestRoot], Searcher().bestRoot, v, elapsed, searchedKey};
    if (elo > 0) result = LevelResult(elo, result, board);
    if (limits.onResult) limits.onResult(result);
  }

  Thread().inSearch = 0;
  Thread().endSearch = STOP_NONE;
  Thread().inPonder = 0;
  Searcher().nodeLimit = UINT64_MAX;
  Searcher().reportedLines = MAX_MULTI_PV;
  if (mode == THINK_PONDER && ponderMode != 0) ponderMode = 1;
}
