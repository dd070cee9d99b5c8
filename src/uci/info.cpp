// The UCI front end's output: the thinking as "info" lines and the answer
// as "bestmove".
#include "uci/info.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/clock.h"
#include "base/output.h"
#include "moves/movetext.h"
#include "search/hash.h"

// currmove lines come at most this often, and not in the first second.
constexpr double CURRMOVE_INTERVAL = 1.0;

// The start of the running go, and of its last currmove line (seconds).
static double goStartTime = 0;
static double lastCurrMoveTime = 0;
Line bestLine;
static int bestLineDepth = 0;
static int bestLineScore = 0;
static int bestLineBound = SCORE_EXACT;
// The last info line sent with a score, without its counters: a finished
// depth that repeats it is not sent again.
static char lastInfoText[MAX_LINE * 6 + 128];
// The whole of the last info line sent, time and nodes included.
static char lastInfoLine[MAX_LINE * 6 + 320];

void StartInfo() {
  bestLine.count = 0;
  bestLineDepth = 0;
  lastInfoText[0] = 0;
  lastInfoLine[0] = 0;
  goStartTime = ReadClock();
  lastCurrMoveTime = 0;
}

static void MovesText(const Line& line, char* text, size_t size) {
  size_t length = 0;
  text[0] = 0;
  for (int i = 0; i < line.count && i < MAX_LINE; i++) {
    char move[8];
    MoveToText(line.moves[i], move);
    int added = snprintf(text + length, size - length, "%s%s", i > 0 ? " " : "", move);
    if (added < 0 || (size_t)added >= size - length) break;
    length += (size_t)added;
  }
}

static void ScoreText(int score, const Line& line, char* text, size_t size) {
  if (IsMateScore(score))
    snprintf(text, size, "mate %d", MateInMoves(mainBoard, score, line));
  else
    snprintf(text, size, "cp %d", score);
}

// One info line with a score. A line that says nothing new (the same
// depth, line rank, score and moves as the last one sent) is dropped unless
// always is set; a line the same word for word as the last one, always.
static void SendInfo(int depth, int selective, int score, int bound, int rank, const Line& line, uint64_t nodeCount,
                     int always) {

  char scoreText[32];
  ScoreText(score, line, scoreText, sizeof scoreText);
  char pv[MAX_LINE * 6 + 1];
  MovesText(line, pv, sizeof pv);
  char rankText[24] = "";
  if (rank > 0) snprintf(rankText, sizeof rankText, " multipv %d", rank);
  const char* boundText = bound == SCORE_LOWER ? " lowerbound" : bound == SCORE_UPPER ? " upperbound" : "";
  char text[sizeof lastInfoText];
  snprintf(text, sizeof text, "%d%s %s%s %s", depth, rankText, scoreText, boundText, pv);
  if (!always && strcmp(text, lastInfoText) == 0) return;
  strcpy(lastInfoText, text);

  double elapsed = ElapsedSince(goStartTime);
  long long ms = (long long)(elapsed * 1000);
  uint64_t nps = ms > 0 ? nodeCount * 1000 / (uint64_t)ms : 0;
  char whole[sizeof lastInfoLine];
  snprintf(whole, sizeof whole,
           "info depth %d seldepth %d%s score %s%s time %lld nodes %" PRIu64 " nps %" PRIu64 " hashfull %d%s%s", depth,
           selective > depth ? selective : depth, rankText, scoreText, boundText, ms, nodeCount, nps, HashTableFull(),
           line.count > 0 ? " pv " : "", pv);
  // A line sent again (the last line of a stopped search) only when its
  // time or nodes have changed: word for word it would say nothing new.
  if (strcmp(whole, lastInfoLine) == 0) return;
  strcpy(lastInfoLine, whole);
  ProtocolLine("%s", whole);
}

void UciThinking(const ThinkingReport& report) {
  switch (report.kind) {
    case THINKING_ROOT_MOVE: {
      double elapsed = ElapsedSince(goStartTime);
      if (elapsed < CURRMOVE_INTERVAL || elapsed - lastCurrMoveTime < CURRMOVE_INTERVAL) return;
      lastCurrMoveTime = elapsed;
      char move[8];
      MoveToText(report.rootMove, move);
      ProtocolLine("info depth %d currmove %s currmovenumber %d", report.ply, move, report.rootMoveNumber);
      return;
    }
    case THINKING_NEW_BEST:
      if (report.multiPv <= 1) {
        bestLine = *report.line;
        bestLineDepth = report.ply;
        bestLineScore = report.score;
        bestLineBound = SCORE_EXACT;
      }
      SendInfo(report.ply, report.selDepth, report.score, SCORE_EXACT, report.multiPv, *report.line, report.nodes, 1);
      return;
    case THINKING_BOUND:
      SendInfo(report.ply, report.selDepth, report.score, report.bound, report.multiPv, *report.line, report.nodes, 1);
      return;
    case THINKING_ITERATION:
    case THINKING_STOPPED: {
      // An iteration cut off by a stop, or one that ended without a line,
      // has nothing new to send: the best line's last report goes out again
      // with the nodes of the whole search; the other lines keep what they
      // sent.
      const int fresh = report.kind == THINKING_ITERATION && report.line->count > 0;
      if (report.multiPv > 1) {
        if (fresh)
          SendInfo(report.ply, report.selDepth, report.score, report.bound, report.multiPv, *report.line,
                   report.nodes, 0);
        return;
      }
      if (fresh) {
        bestLine = *report.line;
        bestLineDepth = report.ply;
        bestLineScore = report.score;
        bestLineBound = report.bound;
      }
      if (bestLine.count > 0)
        SendInfo(bestLineDepth, report.selDepth, bestLineScore, bestLineBound, report.multiPv, bestLine, report.nodes,
                 !fresh);
      return;
    }
    default:
      return;
  }
}

void SendBestMove(Move move) {
  if (move == 0) {
    ProtocolLine("bestmove 0000");
    return;
  }
  char text[8];
  MoveToText(move, text);
  if (bestLine.count >= 2 && bestLine.moves[0] == move) {
    char reply[8];
    MoveToText(bestLine.moves[1], reply);
    ProtocolLine("bestmove %s ponder %s", text, reply);
  } else {
    ProtocolLine("bestmove %s", text);
  }
}
