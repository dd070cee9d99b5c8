/*
 * Helpers that drive the engine over its pipes for the xboard process tests. Start reads past the
 * start-up banner, Send and Replies push commands, and Replies closes each batch with a numbered
 * ping so the reply lines can be cut at the matching pong. ReadUntilPrefix and ReadEngineMove read
 * with one deadline. LegalMoves replays moves on a local Board to list what an interface would
 * accept.
 */
#include "protocol_helpers.h"

#include <chrono>

#include "board/fen.h"
#include "board/movegen.h"
#include "capture.h"
#include "moves/makemove.h"
#include "moves/movetext.h"

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// Start treats this line as the last start-up line, so it must match the engine's banner exactly
// or Start fails.
static const std::regex GENERATED_LINE("# Generated [0-9]+ random numbers");
const std::regex PONDER_THINKING_LINE("#  ?[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ .*");

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Start(EngineProcess& engine, const TempDir& dir, std::vector<std::string>* startUp) {
  ASSERT_TRUE(StartEngine(engine, dir.path));
  // The start-up lines wait for the first line of input.
  ASSERT_TRUE(SendLine(engine, ""));
  std::string line;
  for (;;) {
    ASSERT_TRUE(ReadLine(engine, line)) << "no end of start-up after: " << engine.pending;
    if (startUp != nullptr) startUp->push_back(line);
    if (std::regex_match(line, GENERATED_LINE)) return;
  }
}

void Send(EngineProcess& engine, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ASSERT_TRUE(SendLine(engine, line)) << line;
}

std::vector<std::string> Replies(EngineProcess& engine, const std::vector<std::string>& lines, int timeoutMs) {
  // Each call gets its own number, so a pong left over from an earlier call can never end this
  // one's replies.
  static int n = 0;
  std::string pong = "pong " + std::to_string(++n);
  Send(engine, lines);
  // The ping goes after the lines, so the reply lines gathered before its pong answer those lines.
  Send(engine, {"ping " + std::to_string(n)});
  std::vector<std::string> replies;
  EXPECT_TRUE(ReadUntil(engine, pong, &replies, timeoutMs)) << (lines.empty() ? "" : lines.back());
  return replies;
}

std::string ReadUntilPrefix(EngineProcess& engine, const std::string& prefix, std::vector<std::string>* skipped,
                            int timeoutMs) {
  // One deadline covers the whole search, so a steady stream of non-matching lines cannot stretch
  // the wait past timeoutMs.
  long long deadline = NowMs() + timeoutMs;
  std::string line;
  for (;;) {
    long long left = deadline - NowMs();
    if (left <= 0 || !ReadLine(engine, line, (int)left)) return "";
    if (line.compare(0, prefix.size(), prefix) == 0) return line;
    if (skipped != nullptr) skipped->push_back(line);
  }
}

std::string ReadEngineMove(EngineProcess& engine, std::vector<std::string>* skipped,
                           int timeoutMs) {
  std::string line = ReadUntilPrefix(engine, "move ", skipped, timeoutMs);
  // Drops the five characters of "move ", so "move e2e4" gives "e2e4".
  return line.empty() ? "" : line.substr(5);
}

std::vector<std::string> LegalMoves(const char* fen, const std::vector<std::string>& moves) {
  Board board;
  CaptureOutput([&] { ReadFen(fen, board); });
  std::vector<std::string> texts;
  // The loop runs moves.size()+1 times: once per given move to find and make it, then once more to
  // list the moves of the final position.
  for (size_t ply = 0; ply <= moves.size(); ply++) {
    Move list[MOVE_LIST_SIZE];
    GenerateMoves(board, list);
    texts.clear();
    Move played = 0;
    // The generated list ends at the first zero move.
    for (int i = 0; list[i]; i++) {
      char text[8];
      MoveToText(list[i], text);
      texts.push_back(text);
      if (ply < moves.size() && moves[ply] == text) played = list[i];
    }
    if (ply == moves.size()) break;
    // An empty result comes from an illegal move here, and also from a final position with no
    // legal moves.
    if (played == 0) return {};  // the line is not legal
    MakeMove(played, board);
  }
  return texts;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  for (const std::string& s : list)
    if (s == item) return true;
  return false;
}

bool AnyStartsWith(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& s : lines)
    if (s.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

