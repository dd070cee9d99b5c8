// The thinking reports: the line shown for each, the hook they go to, and
// the default hook that prints the engine's thinking and kibitz lines.
#include "search/report.h"

#include <cstring>

#include "base/output.h"
#include "base/poll.h"
#include "base/state.h"
#include "search/score.h"
#include "search/tableline.h"
#include "search/timectl.h"

void (*thinkingHook)(const ThinkingReport& report) = ShowThinking;

void ShowThinking(const ThinkingReport& report) {
  if (report.kind == THINKING_ROOT_MOVE || report.kind == THINKING_BOUND || report.kind == THINKING_STOPPED) return;
  if (report.kind == THINKING_KIBITZ) {
    if (!Thread().inPonder && kibitzMode && report.elapsed > 10.0)
      PrintThinking(report.ply, report.elapsed, report.score, (int)report.nodes, *report.line, 0);
    return;
  }
  if (!postMode) return;
  if (Thread().inPonder) Output(OUT_CONSOLE, "# ");
  PrintThinking(report.ply, report.elapsed, report.score, (int)report.nodes, *report.line, 1);
}

// The line last shown, the searched line it was continued from, its depth
// and root: a report of the same line (an iteration's end repeats its last
// new best) shows the same moves, whatever the table holds by then.
struct ContinuedLine {
  Line from;
  Line shown;
  int ply;
  u64 root;
};
static PER_THREAD constinit ContinuedLine continuedLine = {};

static bool SameLine(const Line& a, const Line& b) {
  return a.count == b.count && memcmp(a.moves, b.moves, (size_t)a.count * sizeof(Move)) == 0;
}

bool pollBeforeReport = false;

void ReportThinking(int kind, int ply, double elapsed, int score, const Line& line, const Board& root, int bound) {
  SearchState& searcher = Searcher();
  if (!thinkingHook || searcher.helperIndex != 0 || searcher.multiPvLine > searcher.reportedLines) return;
  // The input is polled every few thousand nodes, and iterations end far
  // more often than that early on: a command that leaves the position (a new
  // one, the end of the analysis) may already wait. It acts first, and then
  // nothing more of this position is shown. One look at the input per line
  // printed, not per node.
  if (pollBeforeReport && InputWaitsForPoll() > 0) PollInput();
  if (positionLeft) return;
  const Line* shown = &line;
  if (kind != THINKING_STOPPED) {
    ContinuedLine& continued = ThisThread(continuedLine);
    if (ply != continued.ply || root.hashkey != continued.root || !SameLine(line, continued.from)) {
      continued.from = line;
      continued.ply = ply;
      continued.root = root.hashkey;
      // A mate's line goes on to the mate as far as the table knows it: a
      // table hit (a helper's or an earlier search's) may give the score
      // of a mate deeper than the iteration.
      ContinueLineFromTable(root, line, IsMateScore(score) ? MAX_LINE : ply, continued.shown);
      if (IsMateScore(score)) FinishMateLine(root, score > 0, continued.shown);
    }
    shown = &continued.shown;
  }
  const int mateMoves = IsMateScore(score) ? MateInMoves(root, score, *shown) : 0;
  thinkingHook({kind, ply, elapsed, score, SearchedNodes(), shown, searcher.selDepth, 0, 0, bound, searcher.multiPvLine,
                mateMoves});
}

void ForgetShownLine() { ThisThread(continuedLine).ply = 0; }
