// The clock over a game, kept as a GUI keeps it: the engine plays both sides
// of one game in one process (each search then finds the other side's last
// search in the transposition table, which used to let an iteration start at
// once and run to the hard limit), every move charged to its side's clock
// and the increment and the next control's time added, the clocks sent
// before every move. Each kind of control must leave the clock a reserve
// for the moves still to come.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "process.h"
#include "protocol_helpers.h"

namespace {

// A quiet opening position outside the book, where neither side wins soon.
const char* const GAME_FEN = "rnbqkb1r/ppp1npp1/3p3p/4p3/PP2P2P/8/2PP1PP1/RNBQKBNR w KQkq - 0 1";

struct Control {
  const char* name;
  bool uci;              // UCI, else xboard
  int baseMs;            // the clock at the start and added at each control
  int incrementMs;
  int movesPerControl;   // 0 for sudden death
  int checkedMove;       // the clock is checked after this move of each side
  int leastLeftMs;       // and must hold at least this much
};

// The fewest moves a side must play before the game may end.
constexpr int LEAST_MOVES = 18;

std::string XboardClock(int ms) { return std::to_string(ms / 10); }

// Sends the clocks and the "go" of the side to move and returns its move,
// empty when none comes (the game is over).
std::string AskMove(EngineProcess& engine, const Control& control, const std::vector<std::string>& moves,
                    const long long clocks[2], int side) {
  if (control.uci) {
    std::string position = std::string("position fen ") + GAME_FEN;
    if (!moves.empty()) position += " moves";
    for (const std::string& m : moves) position += " " + m;
    std::string go = "go wtime " + std::to_string(clocks[0]) + " btime " + std::to_string(clocks[1]);
    if (control.incrementMs > 0)
      go += " winc " + std::to_string(control.incrementMs) + " binc " + std::to_string(control.incrementMs);
    if (control.movesPerControl > 0) {
      const int played = (int)moves.size() / 2;
      go += " movestogo " + std::to_string(control.movesPerControl - played % control.movesPerControl);
    }
    Send(engine, {position, "isready"});
    if (!ReadUntil(engine, "readyok")) return "";
    Send(engine, {go});
    std::string line = ReadUntilPrefix(engine, "bestmove ", nullptr, 20000);
    if (line.size() <= 9) return "";
    const size_t end = line.find(' ', 9);
    std::string move = line.substr(9, end == std::string::npos ? std::string::npos : end - 9);
    return move == "0000" ? "" : move;
  }
  Send(engine, {"time " + XboardClock((int)clocks[side]), "otim " + XboardClock((int)clocks[1 - side]), "go"});
  // A game the engine ends (a result, a resignation) brings no move.
  for (;;) {
    std::string line;
    if (!ReadLine(engine, line, 20000)) return "";
    if (line.rfind("move ", 0) == 0) return line.substr(5);
    if (line == "resign" || line.rfind("1-0", 0) == 0 || line.rfind("0-1", 0) == 0 || line.rfind("1/2-1/2", 0) == 0)
      return "";
  }
}

// Plays checkedMove moves a side, or until the game ends after at least
// LEAST_MOVES; returns each side's clock after its checkedMove-th or last
// move (before a control's time is added), and the trace of the clocks for
// the failure message.
void PlayGame(const Control& control, long long left[2], std::string& trace) {
  TempDir dir;
  EngineProcess engine;
  if (control.uci) {
    ASSERT_TRUE(StartEngine(engine, dir.path));
    Send(engine, {"uci"});
    ASSERT_TRUE(ReadUntil(engine, "uciok"));
    Send(engine, {"setoption name OwnBook value false"});
  } else {
    Start(engine, dir);
    char level[64];
    snprintf(level, sizeof level, "level %d 0:%02d %g", control.movesPerControl, control.baseMs / 1000,
             control.incrementMs / 1000.0);
    Send(engine, {"xboard", "protover 2", "new", "force", std::string("setboard ") + GAME_FEN, level, "easy"});
  }
  long long clocks[2] = {control.baseMs, control.baseMs};
  std::vector<std::string> moves;
  left[0] = left[1] = -1;
  for (int ply = 0; ply < 2 * control.checkedMove; ply++) {
    const int side = ply % 2;
    const long long sent = NowMs();
    const long long cpuBefore = EngineCpuMs(engine);
    std::string move = AskMove(engine, control, moves, clocks, side);
    if (move.empty()) {
      ASSERT_GE(ply, 2 * LEAST_MOVES) << control.name << ": no move at half-move " << ply << trace;
      break;
    }
    // The wall time as a match runner charges it, or the processor time the
    // engine had when that is less: on a busy machine (or in a sanitizer's
    // slow build) the pipes and the wait for a processor add delays that
    // the move overhead covers in a real game, not the allocation.
    long long took = NowMs() - sent;
    const long long cpuAfter = EngineCpuMs(engine);
    if (cpuBefore >= 0 && cpuAfter >= 0) took = std::min(took, cpuAfter - cpuBefore);
    clocks[side] -= took;
    ASSERT_GT(clocks[side], 0) << control.name << ": the clock ran out at half-move " << ply << trace;
    clocks[side] += control.incrementMs;
    const int moveNumber = ply / 2 + 1;
    left[side] = clocks[side];
    if (control.movesPerControl > 0 && moveNumber % control.movesPerControl == 0) clocks[side] += control.baseMs;
    if (side == 0 && moveNumber % 5 == 0) {
      trace += ' ';
      trace += std::to_string(moveNumber);
      trace += ':';
      trace += std::to_string(clocks[0]);
    }
    moves.push_back(move);
  }
  if (!control.uci) Send(engine, {"quit"});
}

}  // namespace

TEST(ClockProcess, TheClockLastsTheGameUnderEveryKindOfControl) {
  const Control controls[] = {
      {"UCI, 4 s + 0.04 s", true, 4000, 40, 0, 25, 600},
      {"xboard, 4 s sudden death", false, 4000, 0, 0, 25, 600},
      {"UCI, 10 moves in 3 s", true, 3000, 0, 10, 9, 150},
  };
  for (const Control& control : controls) {
    long long left[2];
    std::string trace = "; White's clock after its moves:";
    PlayGame(control, left, trace);
    if (HasFatalFailure()) return;
    for (int side = 0; side < 2; side++)
      EXPECT_GE(left[side], control.leastLeftMs)
          << control.name << ": " << (side == 0 ? "White" : "Black") << "'s clock after move "
          << control.checkedMove << " (or the last)" << trace;
  }
}
