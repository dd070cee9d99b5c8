// Stop thresholds and poll interval for a search, and the thinking lines.
#include "search/timectl.h"

#include <cmath>
#include <cstring>

#include "base/clock.h"
#include "base/output.h"
#include "moves/movetext.h"
#include "search/engine.h"

// Largest 2^k - 1 not above x (x >= 1), kept inside an int mask.
static int PowerMask(double x) {
  int k = (int)std::floor(std::log2(x));
  if (k > 30) k = 30;
  return (int)((1u << k) - 1);
}

static void SetStopTimes(double a, double b, double c) {
  stopTimeA = a;
  stopTimeB = b;
  stopTimeC = c;
}

// Poll often enough to look at the clock at least twelve times before b,
// and at least eight times a second: "?", "quit" and the opponent's move
// during pondering must not wait seconds for the next poll at long time
// controls, while the engine's clock runs.
static int PollInterval(double b) {
  int p = 1023;
  double S = systemSpeed;
  if (S > 0) {
    double x = S * b / 12;
    p = x >= 8 ? PowerMask(x) : 0;
    if (p < 8) p = 1023;
    int q = PowerMask(S / 8);
    if (p > q) p = q;
  }
  return p;
}

// The clock's budget for the move being searched (seconds since the search
// started), or NO_BUDGET when no clock decides when deepening stops: a fixed
// time per move, an unlimited search, pondering and analysis.
static constexpr double NO_BUDGET = -1;
static double moveBudget = NO_BUDGET;

// Moves a game under sudden death is taken to last still: MOVES_LEFT_MOST at
// the start, one fewer every MOVES_LEFT_STEP full moves, never below
// MOVES_LEFT_LEAST, since any game may go on for many more moves.
constexpr int MOVES_LEFT_MOST = 30;
constexpr int MOVES_LEFT_LEAST = 25;
constexpr int MOVES_LEFT_STEP = 2;
// With moves per control, moves of reserve counted beyond those to play
// before the control, so that the last moves before it are not starved.
constexpr int RESERVE_MOVES = 3;
// The most of the clock one move may take: with an increment to come, or
// the control's time at the next control, 0.7 of it (the last move before
// a control 0.5); in sudden death without increment 0.2.
constexpr double SHARE_WITH_MORE_TO_COME = 0.7;
constexpr double SHARE_BEFORE_CONTROL = 0.5;
constexpr double SHARE_SUDDEN_DEATH = 0.2;
// The thresholds as multiples of the budget: past the first an iteration
// ends after its current root move and none starts; the last stops the
// search at once.
constexpr double SOFT_FACTOR = 1.0;
constexpr double POLL_FACTOR = 1.5;
constexpr double HARD_FACTOR = 3.0;
// A new iteration starts only when the time so far times the branching
// figure (the last iterations' growth) stays within this many budgets; the
// figure is kept inside BRANCHING_LEAST..BRANCHING_MOST, since the first
// iterations take too little time to measure it.
constexpr double NEXT_ITERATION_FACTOR = 1.7;
constexpr double BRANCHING_LEAST = 2.0;
constexpr double BRANCHING_MOST = 12.0;

// The seconds a move may be given and the most it may take, from the clock
// T, the increment and the moves still to play (before the control, or as
// estimated in sudden death).
static void MoveBudget(double T, double* budget, double* most) {
  const int fullMoves = (mainBoard.gamePly + gamePlyOffset) / 2;
  double share;
  double u;
  if (movesPerControl > 0) {
    const int M = movesPerControl;
    const int togo = M - (fullMoves % M);
    u = T / (togo + RESERVE_MOVES) + increment;
    share = togo == 1 ? SHARE_BEFORE_CONTROL : SHARE_WITH_MORE_TO_COME;
  } else {
    int movesLeft = MOVES_LEFT_MOST - fullMoves / MOVES_LEFT_STEP;
    if (movesLeft < MOVES_LEFT_LEAST) movesLeft = MOVES_LEFT_LEAST;
    u = T / movesLeft + increment;
    share = increment > 0 ? SHARE_WITH_MORE_TO_COME : SHARE_SUDDEN_DEATH;
  }
  double cap = share * T;
  if (cap < 0) cap = 0;
  // An increment larger than the clock is not spent ahead of its coming.
  if (u > cap / 2) u = cap / 2;
  *budget = u;
  *most = std::fmin(HARD_FACTOR * u, cap);
}

void AllocateTime(int mode) {
  double T = std::fmax(comptime - clockReserve, 0.0);
  double u, C;
  MoveBudget(T, &u, &C);
  double A = std::fmin(SOFT_FACTOR * u, C);
  double B = std::fmin(POLL_FACTOR * u, C);
  moveBudget = mode == 0 ? u : NO_BUDGET;

  Thread().pollnodes = PollInterval(B);

  if (mode == 1) {
    A *= 10;
    B *= 10;
    C *= 10;
  } else if (mode == 2) {
    A = T;
    B = T;
    C = 1.2 * T;
  }
  SetStopTimes(A, B, C);
  Output(OUT_CONSOLE | OUT_LOG, "comptime %5.2f  A=%6.3f  B=%6.3f  C=%6.3f pollnodes=%d\n", comptime, A, B, C,
         Thread().pollnodes);
}

// The seconds each iteration of the running search took (one cut short
// counts the time it ran, less than the whole would have taken), and those
// of the search before it. Iterations the transposition table answers from the
// engine's previous move take no time, so the time so far says nothing of
// the first iteration that the table does not answer: the previous search's
// time at that depth does.
static double iterationSeconds[MAX_SEARCH_DEPTH + 2];
static double previousIterationSeconds[MAX_SEARCH_DEPTH + 2];

void StartIterationRecord() {
  memcpy(previousIterationSeconds, iterationSeconds, sizeof(iterationSeconds));
  memset(iterationSeconds, 0, sizeof(iterationSeconds));
}

void RecordIteration(int depth, double seconds) {
  if (depth >= 1 && depth <= MAX_SEARCH_DEPTH) iterationSeconds[depth] = seconds;
}

bool NextIterationFits(int nextDepth, double elapsed, double branching) {
  if (moveBudget == NO_BUDGET) return true;
  const double b = std::fmin(std::fmax(branching, BRANCHING_LEAST), BRANCHING_MOST);
  double expected = elapsed * b;
  if (nextDepth >= 1 && nextDepth <= MAX_SEARCH_DEPTH)
    expected = std::fmax(expected, elapsed + previousIterationSeconds[nextDepth]);
  return expected <= NEXT_ITERATION_FACTOR * moveBudget;
}

void PrintThinking(int ply, double elapsed, int score, int nodes, const Line& line, int form) {
  int time = (int)(elapsed * 100);
  if (form == 1) {
    Output(OUT_CONSOLE | OUT_LOG, "%2d %6d %7d %10d ", ply, score, time, nodes);
  } else if (form == 0) {
    Output(OUT_CONSOLE | OUT_LOG, "tellics kibitz ply=%2d score=%d time=%d nodes=%d  ", ply, score, time,
           nodes);
    int divisor = (int)(elapsed * 8);
    int nps = divisor > 0 ? (int)((uint32_t)nodes * 8u) / divisor : 0;
    Output(OUT_CONSOLE | OUT_LOG, "NPS=%d ", nps);
  }
  char text[8];
  for (int i = 0; i < line.count && i < MAX_LINE; i++) {
    MoveToText(line.moves[i], text);
    Output(OUT_CONSOLE | OUT_LOG, "%s ", text);
  }
  Output(OUT_CONSOLE | OUT_LOG, "\n");
}

// The search stops a little before the allowed time, so that unwinding it
// and sending the move fit inside; the clock is looked at about fifty times
// in that time, so the stop comes at most a fiftieth late.
void AllocateFixedTime(double seconds) {
  static const double STOP_FRACTION = 0.97;
  static const double STOP_MARGIN = 0.01;
  double stop = std::fmax(STOP_FRACTION * seconds - STOP_MARGIN, 0.5 * seconds);
  Thread().pollnodes = PollInterval(stop / 4);
  SetStopTimes(stop, stop, stop);
  moveBudget = NO_BUDGET;
}

// No stop by the clock; the input is still polled about twelve times a
// second so that a stop arrives at once.
void AllocateNoTimeLimit() {
  static const double NEVER = 1e9;
  Thread().pollnodes = PollInterval(1.0);
  SetStopTimes(NEVER, NEVER, NEVER);
  moveBudget = NO_BUDGET;
}

void CheckStopTimes() {
  if (Thread().endSearch == STOP_NOW || Thread().inSearch == 0) return;
  double elapsed = ElapsedSince(Thread().searchStartTime);
  if (elapsed > stopTimeA) Thread().endSearch = STOP_SOFT;
  if (elapsed > stopTimeB) Thread().endSearch = STOP_FIRM;
  if (elapsed > stopTimeC) Thread().endSearch = STOP_NOW;
}
