// The UCI protocol as a GUI or match runner drives it: the engine runs as a
// child process in a fresh working directory, switched to UCI by "uci", and
// every line it writes from then on must be a UCI line.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "process.h"
#include "protocol_helpers.h"
#include "search/level.h"
#include "search/threads.h"

namespace {

const std::regex UCI_LINE(
    "id (name|author) .+|option name .+ type .+|uciok|readyok|info .+|bestmove [a-h1-8qrbn0]{4,5}( ponder "
    "[a-h1-8qrbn]{4,5})?");
// The full strength's Elo, the top of UCI_Elo.
const std::string MAX_ELO = std::to_string(LEVEL_ELO_MAX);
const std::regex NODES_FIELD(".* nodes ([0-9]+) .*");
const std::regex DEPTH_FIELD("info depth ([0-9]+) .*");
const std::regex SCORE_FIELD(".* score (cp -?[0-9]+|mate -?[0-9]+) .*");
const std::regex TIME_FIELD("info .* time ([0-9]+) .*");

bool StartsWith(const std::string& line, const std::string& prefix) { return line.compare(0, prefix.size(), prefix) == 0; }

// Reads lines until one starts with prefix and returns it (empty on timeout);
// the lines before it go to skipped. Every line must be a UCI line.
std::string ReadUciUntil(EngineProcess& engine, const std::string& prefix, std::vector<std::string>* skipped = nullptr,
                         int timeoutMs = 10000) {
  long long deadline = NowMs() + timeoutMs;
  std::string line;
  for (;;) {
    long long left = deadline - NowMs();
    if (left <= 0 || !ReadLine(engine, line, (int)left)) return "";
    EXPECT_TRUE(std::regex_match(line, UCI_LINE)) << "not a UCI line: " << line;
    if (StartsWith(line, prefix)) return line;
    if (skipped != nullptr) skipped->push_back(line);
  }
}

// Starts the engine in UCI mode; the handshake's lines from "id name" to
// "uciok" go to handshake.
void StartUci(EngineProcess& engine, const TempDir& dir, std::vector<std::string>* handshake = nullptr) {
  ASSERT_TRUE(StartEngine(engine, dir.path));
  ASSERT_TRUE(SendLine(engine, "uci"));
  std::string line;
  do {
    ASSERT_TRUE(ReadLine(engine, line)) << "no id line";
  } while (!StartsWith(line, "id name "));
  if (handshake != nullptr) handshake->push_back(line);
  for (;;) {
    line = ReadUciUntil(engine, "", nullptr);
    ASSERT_FALSE(line.empty()) << "no uciok";
    if (handshake != nullptr) handshake->push_back(line);
    if (line == "uciok") return;
  }
}

// The lines before the readyok that answers an isready sent now.
std::vector<std::string> RepliesBeforeReady(EngineProcess& engine) {
  std::vector<std::string> replies;
  EXPECT_TRUE(SendLine(engine, "isready"));
  EXPECT_EQ(ReadUciUntil(engine, "readyok", &replies), "readyok");
  return replies;
}

struct GoResult {
  std::string bestmove;  // the move of the "bestmove" line, empty on timeout
  std::string ponder;    // its ponder move, if any
  std::vector<std::string> lines;  // the lines before it
  long long ms = 0;                // from sending "go" to the answer
};

GoResult ReadBestMove(EngineProcess& engine, long long sentMs, int timeoutMs = 20000) {
  GoResult result;
  std::string line = ReadUciUntil(engine, "bestmove ", &result.lines, timeoutMs);
  result.ms = NowMs() - sentMs;
  if (line.empty()) return result;
  std::smatch match;
  std::regex form("bestmove (\\S+)(?: ponder (\\S+))?");
  if (std::regex_match(line, match, form)) {
    result.bestmove = match[1];
    result.ponder = match[2];
  }
  return result;
}

GoResult Go(EngineProcess& engine, const std::string& position, const std::string& go, int timeoutMs = 20000) {
  EXPECT_TRUE(SendLine(engine, position));
  long long sent = NowMs();
  EXPECT_TRUE(SendLine(engine, go));
  return ReadBestMove(engine, sent, timeoutMs);
}

// The info lines with a score (not currmove or info string lines).
std::vector<std::string> ScoreLines(const GoResult& result) {
  std::vector<std::string> lines;
  for (const std::string& line : result.lines)
    if (std::regex_match(line, SCORE_FIELD)) lines.push_back(line);
  return lines;
}

std::string Field(const std::string& line, const std::regex& form) {
  std::smatch match;
  return std::regex_match(line, match, form) ? std::string(match[1]) : "";
}

// No line at all within waitMs (the engine holds its answer).
void ExpectSilence(EngineProcess& engine, int waitMs) {
  for (const std::string& line : ReadAvailable(engine, waitMs)) EXPECT_TRUE(StartsWith(line, "info ")) << line;
}

// "go infinite" holds its answer until "stop", which brings it at once.
void ExpectStopEndsAnInfiniteSearch(EngineProcess& engine, const std::string& position) {
  Send(engine, {position, "go infinite"});
  ExpectSilence(engine, 500);
  long long sent = NowMs();
  ASSERT_TRUE(SendLine(engine, "stop"));
  GoResult stopped = ReadBestMove(engine, sent, 2000);
  EXPECT_FALSE(stopped.bestmove.empty());
  EXPECT_LT(stopped.ms, 500);
}

}  // namespace

TEST(UciProcess, HandshakeNamesTheEngineAndItsOptions) {
  TempDir dir;
  EngineProcess engine;
  std::vector<std::string> handshake;
  StartUci(engine, dir, &handshake);
  const std::vector<std::string> expected = {
      "id name Quorvel 2.26",
      "id author the Quorvel developers",
      "option name Hash type spin default 64 min 1 max 65536",
      "option name Threads type spin default 1 min 1 max " + std::to_string(MaxSearchThreads()),
      "option name Ponder type check default false",
      "option name OwnBook type check default false",
      "option name BookFile type string default <empty>",
      "option name Clear Hash type button",
      "option name Move Overhead type spin default 100 min 0 max 5000",
      "option name MultiPV type spin default 1 min 1 max 16",
      "option name UCI_AnalyseMode type check default false",
      "option name UCI_Chess960 type check default false",
      "option name UCI_LimitStrength type check default false",
      "option name UCI_Elo type spin default " + MAX_ELO + " min 800 max " + MAX_ELO,
      "option name Level Seed type spin default 0 min 0 max 2147483647",
      "uciok",
  };
  EXPECT_EQ(handshake, expected);
  EXPECT_EQ(RepliesBeforeReady(engine), std::vector<std::string>{});
}

TEST(UciProcess, OptionsApplyAndBadValuesAreRefused) {
  struct Case {
    std::string input;
    std::vector<std::string> replies;
  };
  const std::vector<Case> cases = {
      {"setoption name Hash value 2", {}},
      {"setoption name hash value 3", {}},  // names are case-blind
      {"setoption name Hash value 0", {"info string Hash: 0 is outside 1 to 65536; unchanged"}},
      {"setoption name Hash value 65537", {"info string Hash: 65537 is outside 1 to 65536; unchanged"}},
      {"setoption name Hash value 12abc", {"info string Hash: \"12abc\" is not a number; unchanged"}},
      {"setoption name Hash", {"info string Hash: \"\" is not a number; unchanged"}},
      {"setoption name Ponder value true", {}},
      {"setoption name Threads value 2", {}},
      {"setoption name Threads value 1", {}},
      {"setoption name Threads value 0", {"info string Threads: 0 is outside 1 to " + std::to_string(MaxSearchThreads()) + "; unchanged"}},
      {"setoption name OwnBook value maybe", {"info string OwnBook: \"maybe\" is not true or false; unchanged"}},
      {"setoption name Move Overhead value 100", {}},
      {"setoption name Move Overhead value -1", {"info string Move Overhead: -1 is outside 0 to 5000; unchanged"}},
      {"setoption name Clear Hash", {}},
      {"setoption name UCI_LimitStrength value true", {}},
      {"setoption name UCI_LimitStrength value 1", {"info string UCI_LimitStrength: \"1\" is not true or false; unchanged"}},
      {"setoption name UCI_Elo value 1500", {}},
      {"setoption name UCI_Elo value 799", {"info string UCI_Elo: 799 is outside 800 to " + MAX_ELO + "; unchanged"}},
      {"setoption name Level Seed value 99", {}},
      {"setoption name Level Seed value -1", {"info string Level Seed: -1 is outside 0 to 2147483647; unchanged"}},
      {"setoption name Contempt value 20", {"info string unknown option \"Contempt\""}},
      {"setoption Hash 16", {"info string setoption needs: name NAME [value VALUE]"}},
  };
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  for (const Case& c : cases) {
    ASSERT_TRUE(SendLine(engine, c.input));
    EXPECT_EQ(RepliesBeforeReady(engine), c.replies) << c.input;
  }
}

TEST(UciProcess, OwnBookAnswersFromTheBookFileAtOnce) {
  TempDir dir;
  WriteTextFile(dir.File("book.txt"), "     10e2e4e7e5g1f3\n");
  EngineProcess engine;
  StartUci(engine, dir);
  ASSERT_TRUE(SendLine(engine, "setoption name OwnBook value true"));
  ASSERT_TRUE(SendLine(engine, "setoption name BookFile value book.txt"));
  EXPECT_EQ(RepliesBeforeReady(engine), std::vector<std::string>{"info string #book book.txt has 1 lines."});

  for (auto [moves, bookMove] : std::vector<std::pair<std::string, std::string>>{{"", "e2e4"}, {" moves e2e4", "e7e5"}}) {
    GoResult result = Go(engine, "position startpos" + moves, "go wtime 60000 btime 60000");
    EXPECT_EQ(result.bestmove, bookMove);
    EXPECT_TRUE(AnyStartsWith(result.lines, "info string book move"));
    EXPECT_TRUE(ScoreLines(result).empty()) << "searched instead";
  }
  // A Polyglot book goes through the same opening and probing (Debian's
  // gnuchess-book, which the test dependencies install).
  ASSERT_TRUE(SendLine(engine, "setoption name BookFile value /usr/share/games/gnuchess/book.bin"));
  GoResult polyglot = Go(engine, "position startpos moves e2e4", "go wtime 60000 btime 60000");
  EXPECT_TRUE(AnyStartsWith(polyglot.lines, "info string book move"));
  EXPECT_TRUE(ScoreLines(polyglot).empty()) << "searched instead";

  ASSERT_TRUE(SendLine(engine, "setoption name OwnBook value false"));
  GoResult searched = Go(engine, "position startpos", "go depth 2");
  EXPECT_FALSE(AnyStartsWith(searched.lines, "info string book move"));
  EXPECT_FALSE(ScoreLines(searched).empty());
}

// A table the system will not give leaves the old one in place: the engine
// runs under a memory limit far below the size asked for.
TEST(UciProcess, AHashTheSystemRefusesKeepsTheOldTable) {
  SKIP_FOR_WINDOWS_ENGINE("the memory limit is set by the shell");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not start under a memory limit";
#endif
  TempDir dir;
  EngineProcess engine;
  ASSERT_TRUE(StartCommand(engine, dir.path, {"/bin/sh", "-c", "ulimit -v 1500000; exec '" + EngineCommand().front() + "'"}));
  Send(engine, {"uci", "setoption name Hash value 4000"});
  ASSERT_EQ(ReadUciUntil(engine, "uciok", nullptr), "uciok");
  EXPECT_EQ(RepliesBeforeReady(engine),
            std::vector<std::string>{"info string Hash: not enough memory for 4000 MB; the table keeps 64 MB"});
  GoResult searched = Go(engine, "position startpos", "go depth 5");
  EXPECT_NE(searched.bestmove, "");
  EXPECT_NE(searched.bestmove, "0000");
}

TEST(UciProcess, IsreadyIsAnsweredIdleAndDuringASearch) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  EXPECT_EQ(RepliesBeforeReady(engine), std::vector<std::string>{});
  Send(engine, {"position startpos", "go infinite"});
  ReadAvailable(engine, 300);
  long long sent = NowMs();
  std::vector<std::string> before;
  ASSERT_TRUE(SendLine(engine, "isready"));
  ASSERT_EQ(ReadUciUntil(engine, "readyok", &before, 2000), "readyok");
  EXPECT_LT(NowMs() - sent, 1000);
  EXPECT_FALSE(AnyStartsWith(before, "bestmove")) << "the search ended";
  sent = NowMs();
  ASSERT_TRUE(SendLine(engine, "stop"));
  EXPECT_FALSE(ReadBestMove(engine, sent, 2000).bestmove.empty());
}

// Each position is checked by a move that is legal only where the moves
// should have led: "searchmoves" with that one move must play it.
TEST(UciProcess, PositionsWithMovesReachTheirPosition) {
  struct Case {
    std::string position;
    std::string proof;
  };
  const std::vector<Case> cases = {
      // White castled short: the king is on g1.
      {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5", "g1h1"},
      // Black castled long: the rook is on d8.
      {"position startpos moves d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1c1 e8c8 a2a3", "d8e8"},
      // En passant played: a white pawn stands on d6 to be taken.
      {"position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6", "e7d6"},
      // En passant from the FEN's field.
      {"position fen rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", "e5d6"},
      // Promotion to a queen, then a knight: the new pieces move as theirs.
      {"position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8q h7g6", "a8h1"},
      {"position fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8n h7g6", "a8b6"},
      // Black's promotion.
      {"position fen k7/8/8/8/8/8/7p/K7 b - - 0 1 moves h2h1r a1b2", "h1h8"},
  };
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  for (const Case& c : cases) {
    GoResult result = Go(engine, c.position, "go depth 1 searchmoves " + c.proof);
    EXPECT_EQ(result.bestmove, c.proof) << c.position;
    EXPECT_FALSE(AnyStartsWith(result.lines, "info string")) << c.position;
  }
}

// The kings walk back and forth: Black's h8g8 now brings about the third
// occurrence of a position, which the game record knows. Without the record
// the same position is lost for Black.
TEST(UciProcess, RepetitionThroughTheGameRecordScoresAsADraw) {
  const std::string fen = "position fen 7k/8/8/8/8/8/5PPP/1Q4K1 b - - 0 1";
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  GoResult repeated =
      Go(engine, fen + " moves h8g8 g1h1 g8h8 h1g1 h8g8 g1h1 g8h8 h1g1", "go depth 4");
  EXPECT_EQ(repeated.bestmove, "h8g8");
  ASSERT_FALSE(ScoreLines(repeated).empty());
  EXPECT_EQ(Field(ScoreLines(repeated).back(), SCORE_FIELD), "cp 0");

  GoResult fresh = Go(engine, fen, "go depth 4");
  ASSERT_FALSE(ScoreLines(fresh).empty());
  std::string score = Field(ScoreLines(fresh).back(), SCORE_FIELD);
  ASSERT_TRUE(StartsWith(score, "cp ")) << score;
  EXPECT_LT(std::stoi(score.substr(3)), -300);
}

// The FEN's half-move clock is the game's fifty-move count: at 99 every
// reply of the side a queen up reaches 100 and draws; the moves after the
// FEN count on from it.
TEST(UciProcess, TheHalfMoveClockCountsTowardsTheFiftyMoveDraw) {
  const std::string fen = "position fen 4k3/8/8/8/8/8/8/Q3K3 w - - ";
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  struct Case {
    std::string position;
    bool draw;
  };
  const Case cases[] = {
      {fen + "99 80", true},
      {fen + "97 80 moves a1a2 e8d8", true},
      {fen + "95 80 moves a1a2 e8d8", false},  // two plies on, the count is 99
      {fen + "0 1", false},
  };
  for (const Case& c : cases) {
    GoResult result = Go(engine, c.position, "go depth 2");
    ASSERT_FALSE(ScoreLines(result).empty()) << c.position;
    std::string score = Field(ScoreLines(result).back(), SCORE_FIELD);
    if (c.draw)
      EXPECT_EQ(score, "cp 0") << c.position;
    else
      EXPECT_NE(score, "cp 0") << c.position;
  }
}

TEST(UciProcess, DepthAndNodeLimitsHoldExactly) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  GoResult byDepth = Go(engine, "position startpos moves e2e4 e7e5", "go depth 4");
  std::vector<std::string> scores = ScoreLines(byDepth);
  ASSERT_FALSE(scores.empty());
  for (const std::string& line : scores) EXPECT_LE(std::stoi(Field(line, DEPTH_FIELD)), 4) << line;
  EXPECT_EQ(Field(scores.back(), DEPTH_FIELD), "4");

  // A node limit stops at that count, and the same search from a new game
  // gives the same answer.
  std::vector<std::string> finals;
  std::vector<std::string> moves;
  for (int run = 0; run < 2; run++) {
    ASSERT_TRUE(SendLine(engine, "ucinewgame"));
    GoResult byNodes = Go(engine, "position startpos", "go nodes 4000");
    ASSERT_FALSE(ScoreLines(byNodes).empty());
    std::string last = ScoreLines(byNodes).back();
    EXPECT_EQ(Field(last, NODES_FIELD), "4000") << last;
    for (const std::string& line : ScoreLines(byNodes))
      EXPECT_LE(std::stoull(Field(line, NODES_FIELD)), 4000u) << line;
    finals.push_back(std::regex_replace(last, std::regex(" (time|nps) [0-9]+"), ""));
    moves.push_back(byNodes.bestmove);
  }
  EXPECT_EQ(finals[0], finals[1]);
  EXPECT_EQ(moves[0], moves[1]);
}

TEST(UciProcess, MovetimeIsKeptWithinAMargin) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  for (int ms : {100, 400}) {
    GoResult result = Go(engine, "position startpos moves d2d4", "go movetime " + std::to_string(ms));
    EXPECT_FALSE(result.bestmove.empty());
    // The fixed-time stop keeps a small reserve (as "st" does under xboard).
    EXPECT_GE(result.ms, ms * 0.9 - 20);
    EXPECT_LE(result.ms, ms + 150) << "movetime " << ms;
  }
}

TEST(UciProcess, SearchmovesRestrictTheRootMoves) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  GoResult result = Go(engine, "position startpos", "go depth 3 searchmoves a2a3 h2h4");
  EXPECT_TRUE(result.bestmove == "a2a3" || result.bestmove == "h2h4") << result.bestmove;
  for (const std::string& line : ScoreLines(result)) {
    std::string pv = line.substr(line.find(" pv ") + 4, 4);
    EXPECT_TRUE(pv == "a2a3" || pv == "h2h4") << line;
  }
  // A move that is not legal is named; the rest still count.
  GoResult withBad = Go(engine, "position startpos", "go depth 2 searchmoves e2e5 g1f3");
  EXPECT_EQ(withBad.bestmove, "g1f3");
  EXPECT_TRUE(AnyStartsWith(withBad.lines, "info string go searchmoves: e2e5 is not a legal move here"));
}

TEST(UciProcess, MateScoresCountMovesFromTheSideToMove) {
  struct Case {
    std::string fen;
    std::string score;
  };
  const std::vector<Case> cases = {
      {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "mate 1"},
      {"k7/8/2K5/8/8/8/8/7R w - - 0 1", "mate 2"},
      {"k7/8/1K6/8/8/p7/8/7R b - - 0 1", "mate -1"},
  };
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  for (const Case& c : cases) {
    GoResult result = Go(engine, "position fen " + c.fen, "go depth 6");
    ASSERT_FALSE(ScoreLines(result).empty()) << c.fen;
    EXPECT_EQ(Field(ScoreLines(result).back(), SCORE_FIELD), c.score) << c.fen;
  }
  // Checkmated or stalemated already: no move, and the score says which.
  GoResult mated = Go(engine, "position fen k6R/8/1K6/8/8/8/8/8 b - - 0 1", "go depth 3");
  EXPECT_EQ(mated.bestmove, "0000");
  EXPECT_TRUE(AnyStartsWith(mated.lines, "info depth 0 score mate 0"));
  GoResult stalemate = Go(engine, "position fen k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", "go depth 3");
  EXPECT_EQ(stalemate.bestmove, "0000");
  EXPECT_TRUE(AnyStartsWith(stalemate.lines, "info depth 0 score cp 0"));
}

// Both sides played by the engine at 1 second and 0.1 seconds a move, the
// clock run as a GUI runs it: no move may take longer than the time left,
// and the increment is spent, not left on the clock. A move's time is the
// engine's own, from "go" to its answer: the "time" of the last info line it
// sends before "bestmove" (the search's end), or the processor time it had
// in that move when that is less: on a machine busy with twice as many
// processes as it has cores an engine may wait hundreds of milliseconds for
// a processor between two looks at its clock, which no clock handling can
// prevent. The delays outside the engine (the pipes, this test's own turn),
// which the Move Overhead is there for, are measured apart: they are not
// the engine's to keep.
TEST(UciProcess, ClockIsNeverOverrunInSixtyMoves) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  long long clocks[2] = {1000, 1000};
  std::string moves;
  long long worstShare = 0;
  long long leastLeft = clocks[0];
  long long spent = 0;
  long long worstDelay = 0;
  int played = 0;
  for (int ply = 0; ply < 120; ply++) {
    int side = ply % 2;
    std::string go = "go wtime " + std::to_string(clocks[0]) + " btime " + std::to_string(clocks[1]) +
                     " winc 100 binc 100";
    const long long cpuBefore = EngineCpuMs(engine);
    GoResult result = Go(engine, "position startpos" + (moves.empty() ? "" : " moves" + moves), go);
    ASSERT_FALSE(result.bestmove.empty()) << "no answer at ply " << ply;
    if (result.bestmove == "0000") break;  // the game is over
    long long reported = 0;
    for (const std::string& line : result.lines)
      if (std::regex_match(line, TIME_FIELD)) reported = std::stoll(Field(line, TIME_FIELD));
    long long took = reported;
    const long long cpuAfter = EngineCpuMs(engine);
    if (cpuBefore >= 0 && cpuAfter >= 0) took = std::min(took, cpuAfter - cpuBefore);
    EXPECT_LT(took, clocks[side]) << "overran at ply " << ply << " with " << clocks[side] << " ms left";
    worstShare = std::max(worstShare, took * 100 / clocks[side]);
    leastLeft = std::min(leastLeft, clocks[side] - took);
    worstDelay = std::max(worstDelay, result.ms - reported);
    clocks[side] += 100 - took;
    spent += reported;  // the engine's own clock decides how much it spends
    played++;
    moves += " " + result.bestmove;
  }
  // With an increment to come, up to 0.7 of the clock beyond the move
  // overhead of 100 ms may be spent, never the overhead itself: the delays
  // outside the engine may eat into it.
  EXPECT_LT(worstShare, 75) << "a move took " << worstShare << "% of the time left";
  EXPECT_GE(leastLeft, 90) << "the engine's clock fell into the move overhead";
  ASSERT_GT(played, 0);
  EXPECT_GE(spent / played, 60) << "the increment of 100 ms was not spent";
  // An answer the engine holds back would show here.
  EXPECT_LT(worstDelay, 1500) << "an answer came " << worstDelay << " ms after the engine's last report";
}

TEST(UciProcess, StopEndsAnInfiniteSearchAndReleasesAFinishedOne) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  ExpectStopEndsAnInfiniteSearch(engine, "position startpos");

  // A mate in one ends the search at once; the answer still waits.
  Send(engine, {"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go infinite"});
  ExpectSilence(engine, 500);
  long long sent = NowMs();
  ASSERT_TRUE(SendLine(engine, "stop"));
  GoResult finished = ReadBestMove(engine, sent, 2000);
  EXPECT_EQ(finished.bestmove, "d1d8");
  EXPECT_LT(finished.ms, 500);
  // "stop" with nothing running has no answer.
  ASSERT_TRUE(SendLine(engine, "stop"));
  EXPECT_EQ(RepliesBeforeReady(engine), std::vector<std::string>{});
}

TEST(UciProcess, PonderhitTurnsThePonderSearchIntoTheEnginesOwn) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  const std::string clock = " wtime 3000 btime 3000 winc 0 binc 0";
  struct Case {
    std::string position;
    std::string release;  // "ponderhit" or "stop"
  };
  const std::vector<Case> cases = {
      {"position startpos moves e2e4 e7e5", "ponderhit"},
      {"position startpos moves e2e4 e7e5", "stop"},
      {"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "ponderhit"},  // done before the hit
  };
  for (const Case& c : cases) {
    Send(engine, {c.position, "go ponder" + clock});
    ExpectSilence(engine, 700);
    long long sent = NowMs();
    ASSERT_TRUE(SendLine(engine, c.release));
    GoResult result = ReadBestMove(engine, sent, 3000);
    EXPECT_FALSE(result.bestmove.empty()) << c.position << " " << c.release;
    // From the hit on, the clock allocation of 3 seconds holds: well
    // under a second for one move.
    EXPECT_LT(result.ms, 1000) << c.position << " " << c.release;
  }
}

TEST(UciProcess, QuitOrTheEndOfInputEndsTheEngineDuringASearch) {
  // "stop" and "quit" in one write: the stop's bestmove still goes out.
  for (std::string ending : {"quit", "end of input", "stop\nquit"}) {
    TempDir dir;
    EngineProcess engine;
    StartUci(engine, dir);
    Send(engine, {"position startpos", "go infinite"});
    ReadAvailable(engine, 300);
    if (ending == "end of input")
      CloseInput(engine);
    else
      ASSERT_TRUE(SendLine(engine, ending));
    EXPECT_TRUE(WaitForExit(engine, 3000)) << ending;
    EXPECT_EQ(engine.exitStatus, 0);
    bool answered = ("\n" + engine.pending).find("\nbestmove ") != std::string::npos;
    EXPECT_EQ(answered, ending == "stop\nquit") << ending;
  }
}

// Each bad line gets one "info string" and the engine goes on: the isready
// after it is answered and the last search still plays.
TEST(UciProcess, BadInputIsAnsweredAndNothingIsLost) {
  struct Case {
    std::string input;
    std::string reply;
  };
  const std::vector<Case> cases = {
      {"xyzzy 3", "info string unknown command xyzzy"},
      {"position startpos moves e2e4 e7e5 e1e3 d7d6", "info string illegal move e1e3: no position until the next good one"},
      {"position startpos moves e2e4 banana", "info string illegal move banana: no position until the next good one"},
      {"position", "info string position needs startpos or fen, not \"\""},
      {"position startpos e2e4", "info string position: \"e2e4\" where moves should begin; no moves played"},
      {"position fen 8/8/8/8/8/8/8/K7 w - - 0 1", "info string illegal position (each side needs one king): 8/8/8/8/8/8/8/K7 w - - 0 1"},
      {"position fen r6k/8/8/8/8/8/8/K7 b - - 0 1",
       "info string illegal position (the side not to move is in check): r6k/8/8/8/8/8/8/K7 b - - 0 1"},
      {"position fen k7/8/8/8/8/8/8/K7 x - -", "info string illegal position (the side to move is not w or b): k7/8/8/8/8/8/8/K7 x - -"},
      {"position fen k7/9/8/8/8/8/8/K7 w - -",
       "info string illegal position (the placement is not eight ranks of eight squares): k7/9/8/8/8/8/8/K7 w - -"},
      {"position fen kP6/8/8/8/8/8/8/K7 w - -",
       "info string illegal position (a pawn stands on the first or last rank): kP6/8/8/8/8/8/8/K7 w - -"},
      {"go depth 1 banana", "info string go: unknown word banana ignored"},
      {std::string(90000, 'x'), "info string unknown command " + std::string(100, 'x')},
  };
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  for (const Case& c : cases) {
    ASSERT_TRUE(SendLine(engine, c.input));
    std::vector<std::string> replies;
    if (StartsWith(c.input, "go")) {
      GoResult result = ReadBestMove(engine, NowMs());
      EXPECT_FALSE(result.bestmove.empty());
      replies = result.lines;
    }
    std::vector<std::string> beforeReady = RepliesBeforeReady(engine);
    replies.insert(replies.end(), beforeReady.begin(), beforeReady.end());
    ASSERT_FALSE(replies.empty()) << c.input.substr(0, 60);
    EXPECT_EQ(replies.front(), c.reply) << c.input.substr(0, 60);
  }
  // After an illegal FEN "go" answers at once without a search; the next
  // good position plays again.
  GoResult refused = Go(engine, "position fen 8/8/8/8/8/8/8/8 w - -", "go depth 5");
  EXPECT_EQ(refused.bestmove, "0000");
  EXPECT_TRUE(ScoreLines(refused).empty());
  GoResult played = Go(engine, "position startpos moves e2e4", "go depth 2");
  EXPECT_NE(played.bestmove, "0000");
  EXPECT_FALSE(played.bestmove.empty());
}

// A command other than isready, stop, ponderhit or quit during a search
// ends the search (its bestmove first) and then takes effect.
TEST(UciProcess, ACommandDuringASearchEndsItAndThenRuns) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  Send(engine, {"position startpos", "go infinite"});
  ReadAvailable(engine, 300);
  long long sent = NowMs();
  Send(engine, {"position startpos moves e2e4", "go depth 2 searchmoves e7e5"});
  GoResult first = ReadBestMove(engine, sent, 3000);
  EXPECT_FALSE(first.bestmove.empty());
  GoResult second = ReadBestMove(engine, sent, 3000);
  EXPECT_EQ(second.bestmove, "e7e5");
}

// The engine's own remarks (time allocation, stops) stay in the log, and
// no xboard line appears; the reader checks every line for UCI form.
TEST(UciProcess, TheEnginesOtherOutputStaysInTheLog) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  GoResult result = Go(engine, "position startpos", "go wtime 2000 btime 2000");
  EXPECT_FALSE(result.bestmove.empty());
  EXPECT_FALSE(AnyStartsWith(result.lines, "info string"));
  for (const std::string& line : result.lines) EXPECT_FALSE(StartsWith(line, "move ")) << line;
}

// currmove lines name a root move and its number, not in the first second
// and at most once a second after it.
TEST(UciProcess, CurrmoveComesAtMostOnceASecond) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  Send(engine, {"position startpos moves e2e4 e7e5 g1f3 b8c6", "go infinite"});
  long long started = NowMs();
  std::vector<long long> seen;
  std::string line;
  while (NowMs() - started < 3500) {
    if (!ReadLine(engine, line, 100) || line.find(" currmove ") == std::string::npos) continue;
    EXPECT_TRUE(std::regex_match(line, std::regex("info depth [0-9]+ currmove [a-h][1-8][a-h][1-8] currmovenumber [0-9]+")))
        << line;
    seen.push_back(NowMs() - started);
  }
  ASSERT_TRUE(SendLine(engine, "stop"));
  EXPECT_FALSE(ReadBestMove(engine, NowMs(), 3000).bestmove.empty());
  for (size_t i = 0; i < seen.size(); i++) {
    EXPECT_GE(seen[i], 900) << "currmove in the first second";
    if (i > 0) {
      EXPECT_GE(seen[i] - seen[i - 1], 900) << "two currmove lines within a second";
    }
  }
}

// ------------------------------------------------------------ match runners

namespace {

// The info string lines of a reply.
std::vector<std::string> InfoStrings(const std::vector<std::string>& lines) {
  std::vector<std::string> strings;
  for (const std::string& line : lines)
    if (StartsWith(line, "info string")) strings.push_back(line);
  return strings;
}

// A game of the given half-moves from the start: knights walk out and back
// (four half-moves a round), then 1. e4 e5 2. Nf3 Nc6 when the length is
// not a whole number of rounds past those four.
std::string LongGame(int halfMoves) {
  const char* const round[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::string moves;
  for (int i = 0; i < halfMoves - 4; i++) moves += std::string(" ") + round[i % 4];
  return moves + " e2e4 e7e5 g1f3 b8c6";
}

}  // namespace

// cutechess sends a negative clock once a game runs over its margin; a
// clock at zero, or below the move overhead, and "movetime 0" all mean:
// the first iteration's move, at once.
TEST(UciProcess, AClockAtZeroOrBelowAnswersAtOnce) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  for (std::string go : {"go wtime -20 btime 5000 winc 100 binc 100", "go wtime 0 btime 5000", "go movetime 0",
                         "go wtime 80 btime 5000 winc 0 binc 0"}) {
    GoResult result = Go(engine, "position startpos moves e2e4 e7e5", go, 5000);
    ASSERT_FALSE(result.bestmove.empty()) << go << ": no answer";
    EXPECT_NE(result.bestmove, "0000") << go;
    EXPECT_LT(result.ms, 300) << go;
    for (const std::string& line : ScoreLines(result)) EXPECT_EQ(Field(line, DEPTH_FIELD), "1") << go << ": " << line;
  }
}

// Clocks and increments count to the millisecond: a sub-second increment is
// spent, where it used to be cut to whole seconds (and so ignored). The
// allocation's soft threshold in the log shows it; how long the search then
// runs depends on where its iterations end, so only the hard limit is timed.
TEST(UciProcess, SubSecondIncrementsAreSpent) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  GoResult none = Go(engine, "position startpos moves d2d4 d7d5", "go wtime 1000 btime 1000");
  GoResult with = Go(engine, "position startpos moves d2d4 d7d5", "go wtime 1000 btime 1000 winc 999 binc 999");
  ASSERT_FALSE(none.bestmove.empty());
  ASSERT_FALSE(with.bestmove.empty());
  EXPECT_LT(none.ms, 150);
  EXPECT_LE(with.ms, 800);  // the most one move may take: 0.7 of the 0.9 s after the overhead
  ASSERT_TRUE(SendLine(engine, "quit"));
  WaitForExit(engine);
  // The budget without increment is 0.9 s / 30; with it, 0.9 s / 30 + 0.999 s
  // held to half of the most one move may take (0.315 s).
  const std::string log = ReadTextFile(dir.File("Quorvel.log"));
  std::vector<double> soft;
  const std::regex allocation("comptime +[0-9.]+ +A= *([0-9.]+)");
  for (std::sregex_iterator it(log.begin(), log.end(), allocation), end; it != end; ++it)
    soft.push_back(std::stod((*it)[1]));
  ASSERT_GE(soft.size(), 2u) << log;
  EXPECT_LT(soft[soft.size() - 2], 0.05);
  EXPECT_GT(soft.back(), 0.25);
}

// A game record of 2,000 half-moves on one line (over 10,000 characters)
// is played out: a move legal only at its end is accepted.
TEST(UciProcess, ALongGameRecordReachesItsPosition) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  const std::string moves = LongGame(2000);
  ASSERT_GT(moves.size(), 8191u);
  Go(engine, "position startpos moves d2d4", "go depth 1");
  GoResult result = Go(engine, "position startpos moves" + moves, "go depth 2 searchmoves f3e5");
  EXPECT_EQ(result.bestmove, "f3e5");
  EXPECT_TRUE(InfoStrings(result.lines).empty()) << InfoStrings(result.lines).front();
}

// A position that cannot be set leaves no position: "go" answers 0000 after
// an info string that says why, and never searches the position before.
TEST(UciProcess, APositionThatCannotBeSetIsNeverSearched) {
  struct Case {
    std::string position;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"position startpos moves e2e4 e7e5 e1e3", "info string illegal move e1e3: no position until the next good one"},
      {"position fen 8/8/8/8/8/8/8/K7 w - - 0 1", "info string illegal position (each side needs one king): 8/8/8/8/8/8/8/K7 w - - 0 1"},
      {"position startpos moves" + LongGame(8000),
       "info string the game is longer than 7936 half-moves: no position until the next good one"},
      {"position startpos moves" + LongGame(220000),
       "info string a position line longer than 1048576 characters: no position until the next good one"},
  };
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  for (const Case& c : cases) {
    Go(engine, "position startpos moves g1f3", "go depth 1");
    GoResult result = Go(engine, c.position, "go depth 3");
    EXPECT_EQ(result.bestmove, "0000") << c.position.substr(0, 60);
    EXPECT_TRUE(ScoreLines(result).empty()) << "searched a stale position";
    std::vector<std::string> strings = InfoStrings(result.lines);
    ASSERT_GE(strings.size(), 2u) << c.position.substr(0, 60);
    EXPECT_EQ(strings[0], c.reason);
    EXPECT_EQ(strings.back(), "info string no position to search: " + c.reason.substr(12));
  }
}

// The FEN's move number counts: the book is asked for the first 30
// half-moves of a game, and a FEN at move 20 is past them.
TEST(UciProcess, TheFensMoveNumberIsKept) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  Send(engine, {"setoption name OwnBook value true", "setoption name BookFile value /usr/share/games/gnuchess/book.bin"});
  RepliesBeforeReady(engine);
  const std::string afterE4 = "position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 ";
  GoResult early = Go(engine, afterE4 + "1", "go wtime 10000 btime 10000");
  EXPECT_TRUE(AnyStartsWith(early.lines, "info string book move ")) << "book not asked at move 1";
  GoResult late = Go(engine, afterE4 + "20", "go wtime 10000 btime 10000");
  EXPECT_FALSE(AnyStartsWith(late.lines, "info string book move ")) << "book asked at move 20";
  EXPECT_FALSE(ScoreLines(late).empty());
}

// The book answers only a game move: never an analysis, a restricted or
// limited search, a ponder search, nor anything while UCI_AnalyseMode is on.
TEST(UciProcess, TheBookAnswersOnlyGameMoves) {
  TempDir dir;
  WriteTextFile(dir.File("book.txt"), "     10e2e4e7e5g1f3\n");
  EngineProcess engine;
  StartUci(engine, dir);
  Send(engine, {"setoption name OwnBook value true", "setoption name BookFile value book.txt"});
  RepliesBeforeReady(engine);
  for (std::string go : {"go wtime 2000 btime 2000 searchmoves a2a3 h2h3", "go depth 3", "go nodes 5000",
                         "go mate 2", "go movetime 300 searchmoves a2a3"}) {
    GoResult result = Go(engine, "position startpos", go);
    EXPECT_FALSE(AnyStartsWith(result.lines, "info string book move")) << go;
    EXPECT_FALSE(ScoreLines(result).empty()) << go;
  }
  for (std::string go : {"go infinite", "go ponder wtime 2000 btime 2000"}) {
    Send(engine, {"position startpos", go});
    std::vector<std::string> lines = ReadAvailable(engine, 300);
    ASSERT_TRUE(SendLine(engine, "stop"));
    GoResult result = ReadBestMove(engine, NowMs(), 3000);
    lines.insert(lines.end(), result.lines.begin(), result.lines.end());
    EXPECT_FALSE(AnyStartsWith(lines, "info string book move")) << go;
  }
  // A game move takes the book's move with its weight...
  GoResult game = Go(engine, "position startpos", "go wtime 2000 btime 2000");
  EXPECT_EQ(game.bestmove, "e2e4");
  EXPECT_EQ(InfoStrings(game.lines), std::vector<std::string>{"info string book move e2e4 weight 1 of 1"});
  // ...unless the GUI analyses (ChessX analyses with "go movetime").
  ASSERT_TRUE(SendLine(engine, "setoption name UCI_AnalyseMode value true"));
  GoResult analysed = Go(engine, "position startpos", "go movetime 300");
  EXPECT_FALSE(AnyStartsWith(analysed.lines, "info string book move"));
  EXPECT_FALSE(ScoreLines(analysed).empty());
}

// Before "uci" nothing at all; after it only UCI lines, and info strings
// only for the user: no time allocation, re-search or stop traces.
TEST(UciProcess, NothingBeforeUciAndNoTracesAfterIt) {
  TempDir dir;
  EngineProcess engine;
  ASSERT_TRUE(StartEngine(engine, dir.path));
  EXPECT_EQ(ReadAvailable(engine, 1500), std::vector<std::string>{});
  ASSERT_TRUE(SendLine(engine, "uci"));
  std::string first;
  ASSERT_TRUE(ReadLine(engine, first));
  EXPECT_EQ(first, "id name Quorvel 2.26");
  ASSERT_EQ(ReadUciUntil(engine, "uciok"), "uciok");
  std::vector<std::string> lines;
  for (std::string go : {"go wtime 3000 btime 3000 winc 50 binc 50", "go depth 5", "go movetime 200"}) {
    GoResult result = Go(engine, "position startpos moves e2e4 d7d5 e4d5 d8d5 b1c3", go);
    EXPECT_FALSE(result.bestmove.empty()) << go;
    lines.insert(lines.end(), result.lines.begin(), result.lines.end());
  }
  EXPECT_EQ(InfoStrings(lines), std::vector<std::string>{});
  // The traces are in the log.
  ASSERT_TRUE(SendLine(engine, "quit"));
  WaitForExit(engine);
  std::string log = ReadTextFile(dir.File("Quorvel.log"));
  EXPECT_NE(log.find("comptime "), std::string::npos);
}

// A finished depth is sent once; a new best move inside a depth has a line
// of its own; a failed window is sent as a bound, never as an exact score.
TEST(UciProcess, EachDepthOnceAndBoundsMarked) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  int bounds = 0;
  // The mate in two fails high at depth 2; the rooks' attack fails low at
  // depth 7.
  for (std::string fen : {"k7/8/2K5/8/8/8/8/7R w - - 0 1", "r3k2r/8/8/8/8/8/8/4K1N1 w - - 0 1",
                          "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 0 1"}) {
    GoResult result = Go(engine, "position fen " + fen, "go depth 7");
    std::vector<std::string> scores = ScoreLines(result);
    ASSERT_FALSE(scores.empty());
    for (size_t i = 1; i < scores.size(); i++) {
      auto strip = [](const std::string& line) {
        return std::regex_replace(line, std::regex(" (time|nodes|nps|hashfull|seldepth) [0-9]+"), "");
      };
      EXPECT_NE(strip(scores[i]), strip(scores[i - 1])) << "sent twice: " << scores[i];
    }
    for (size_t i = 0; i < scores.size(); i++) {
      if (scores[i].find("bound") == std::string::npos) continue;
      bounds++;
      EXPECT_TRUE(std::regex_search(scores[i], std::regex(" score cp -?[0-9]+ (lower|upper)bound ")))
          << scores[i];
      // The re-search follows with the exact score of that depth.
      ASSERT_LT(i + 1, scores.size()) << "the last line is a bound";
    }
    EXPECT_EQ(scores.back().find("bound"), std::string::npos) << scores.back();
  }
  EXPECT_GE(bounds, 2) << "no failed window among the positions";

  // A search the clock stops sends its last line again only with the nodes
  // and time of the whole search, never word for word.
  for (int run = 0; run < 4; run++) {
    GoResult timed = Go(engine, "position startpos moves e2e4", "go wtime 3000 btime 3000 winc 100 binc 100");
    const std::vector<std::string> scores = ScoreLines(timed);
    for (size_t i = 1; i < scores.size(); i++) EXPECT_NE(scores[i], scores[i - 1]) << "sent twice";
  }
}

TEST(UciProcess, UnknownLeadingWordsAreSkippedAndUciShowsDefaults) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  ASSERT_TRUE(SendLine(engine, "joho isready"));
  std::string line;
  ASSERT_TRUE(ReadLine(engine, line, 3000));
  EXPECT_EQ(line, "readyok");
  Send(engine, {"setoption name Hash value 3", "setoption name OwnBook value true", "setoption name MultiPV value 4",
                "setoption name Move Overhead value 300", "uci"});
  std::vector<std::string> handshake;
  ASSERT_EQ(ReadUciUntil(engine, "uciok", &handshake), "uciok");
  EXPECT_TRUE(Contains(handshake, "option name Hash type spin default 64 min 1 max 65536"));
  EXPECT_TRUE(Contains(handshake, "option name OwnBook type check default false"));
  EXPECT_TRUE(Contains(handshake, "option name MultiPV type spin default 1 min 1 max 16"));
  EXPECT_TRUE(Contains(handshake, "option name Move Overhead type spin default 100 min 0 max 5000"));
  // A line of nothing but unknown words is still refused.
  ASSERT_TRUE(SendLine(engine, "joho hoho"));
  EXPECT_EQ(RepliesBeforeReady(engine), std::vector<std::string>{"info string unknown command joho"});
}

// MultiPV 3: each depth sends lines "multipv 1" to "multipv 3", best first,
// with three different moves; MultiPV 1 sends no multipv field, as before.
TEST(UciProcess, MultiPvSendsTheBestLinesInOrder) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  ASSERT_TRUE(SendLine(engine, "setoption name MultiPV value 3"));
  EXPECT_EQ(RepliesBeforeReady(engine), std::vector<std::string>{});
  GoResult result = Go(engine, "position fen 7k/8/8/2n1q1r1/3P3P/8/8/1K6 w - - 0 1", "go depth 4");
  EXPECT_EQ(result.bestmove, "d4e5");
  // A bound before a re-search may come without moves.
  const std::regex form("info depth ([0-9]+) .*multipv ([0-9]+) score (cp|mate) (-?[0-9]+)(?:.* pv (\\S+).*|.*bound.*)");
  std::vector<std::string> lastOfDepth4(4);
  for (const std::string& line : ScoreLines(result)) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, form)) << line;
    int rank = std::stoi(match[2]);
    ASSERT_GE(rank, 1);
    ASSERT_LE(rank, 3);
    if (match[1] == "4" && match[5].matched) lastOfDepth4[rank] = match[5];
  }
  EXPECT_EQ(lastOfDepth4[1], "d4e5");
  EXPECT_EQ(lastOfDepth4[2], "h4g5");
  EXPECT_FALSE(lastOfDepth4[3].empty());
  EXPECT_NE(lastOfDepth4[3], "d4e5");
  EXPECT_NE(lastOfDepth4[3], "h4g5");
  for (std::string bad : {"0", "17"}) {
    ASSERT_TRUE(SendLine(engine, "setoption name MultiPV value " + bad));
    EXPECT_EQ(RepliesBeforeReady(engine),
              std::vector<std::string>{"info string MultiPV: " + bad + " is outside 1 to 16; unchanged"});
  }
  ASSERT_TRUE(SendLine(engine, "setoption name MultiPV value 1"));
  GoResult single = Go(engine, "position startpos", "go depth 3");
  for (const std::string& line : ScoreLines(single)) EXPECT_EQ(line.find("multipv"), std::string::npos) << line;
}

// With UCI_Chess960 on, castling goes in and out as the king taking its own
// rook: in "position ... moves", in bestmove and in the pv. Positions come
// in Shredder-FEN or X-FEN; a castling that is not legal, or a castling
// field naming no rook, is refused. The book is never asked in Chess960.
TEST(UciProcess, Chess960CastlesAsTheKingTakingItsOwnRook) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  Send(engine, {"setoption name OwnBook value true", "setoption name BookFile value /usr/share/games/gnuchess/book.bin",
                "setoption name UCI_Chess960 value true"});
  RepliesBeforeReady(engine);

  // White's only legal move is O-O with the king staying on g1.
  GoResult castled = Go(engine, "position fen k7/8/8/1b6/4n3/7p/7P/6KR w H - 0 1", "go depth 3");
  EXPECT_EQ(castled.bestmove, "g1h1");
  EXPECT_TRUE(AnyStartsWith(ScoreLines(castled), "info depth 1 ")) << castled.lines.size();
  for (const std::string& line : ScoreLines(castled))
    EXPECT_TRUE(std::regex_match(line, std::regex(".* pv g1h1( .*)?"))) << line;

  // The standard start in Chess960: e1h1 castles, e1g1 does not exist; the
  // book stays silent.
  const std::string opening = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6";
  GoResult searched = Go(engine, opening + " e1h1", "go wtime 60000 btime 60000");
  EXPECT_FALSE(AnyStartsWith(searched.lines, "info string")) << searched.lines.front();
  EXPECT_FALSE(ScoreLines(searched).empty()) << "not searched";
  EXPECT_NE(searched.bestmove, "0000");
  ASSERT_TRUE(SendLine(engine, opening + " e1g1"));
  EXPECT_EQ(RepliesBeforeReady(engine),
            std::vector<std::string>{"info string illegal move e1g1: no position until the next good one"});

  // The h1 rook cannot castle: f1 holds the other rook.
  ASSERT_TRUE(SendLine(engine, "position fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9 moves g1h1"));
  EXPECT_EQ(RepliesBeforeReady(engine),
            std::vector<std::string>{"info string illegal move g1h1: no position until the next good one"});
  ASSERT_TRUE(SendLine(engine, "position fen 4k3/8/8/8/8/8/8/4K3 w H - 0 1"));
  EXPECT_EQ(RepliesBeforeReady(engine),
            std::vector<std::string>{"info string illegal position (castling right H names no white rook on the "
                                     "back rank): 4k3/8/8/8/8/8/8/4K3 w H - 0 1"});

  // Off again: standard notation, and the book answers.
  ASSERT_TRUE(SendLine(engine, "setoption name UCI_Chess960 value false"));
  GoResult booked = Go(engine, "position startpos moves e2e4", "go wtime 60000 btime 60000");
  EXPECT_TRUE(AnyStartsWith(booked.lines, "info string book move")) << booked.bestmove;
}

// fastchess's compliance check with the engine's default settings, started
// from the build folder: it reads the source tree's Quorvel.rc and, with
// gnuchess-book installed, its book. The check reads the score of the last
// info line after each timed go, so a book move may not answer it.
TEST(UciProcess, PassesFastchessComplianceWithTheBookInstalled) {
  SKIP_FOR_WINDOWS_ENGINE("the build folder's binary finds the source tree's settings");
  if (system("command -v fastchess >/dev/null 2>&1") != 0) GTEST_SKIP() << "fastchess is not installed";
  TempDir dir;
  const std::string command = "cd '" + dir.path + "' && HOME='" + dir.path + "' fastchess --compliance '" +
                              EngineCommand().front() + "' >compliance.out 2>&1";
  EXPECT_EQ(system(command.c_str()), 0) << ReadTextFile(dir.File("compliance.out"));
  EXPECT_NE(ReadTextFile(dir.File("compliance.out")).find("Engine passed all compliance checks."), std::string::npos);
}

// The search on two threads, as a GUI drives it: "go infinite" and "stop",
// a node limit over both threads, a game with pondering, and "quit" during
// a search. (make tsan runs these against its ThreadSanitizer build.)
namespace {

void StartUciOnTwoThreads(EngineProcess& engine, const TempDir& dir) {
  StartUci(engine, dir);
  ASSERT_TRUE(SendLine(engine, "setoption name Threads value 2"));
  ASSERT_EQ(RepliesBeforeReady(engine), std::vector<std::string>{});
}

}  // namespace

TEST(UciThreadsProcess, InfiniteAndNodeLimitedSearches) {
  TempDir dir;
  EngineProcess engine;
  StartUciOnTwoThreads(engine, dir);
  ExpectStopEndsAnInfiniteSearch(engine, "position startpos moves e2e4");

  // The limit counts the nodes of both threads; the last report shows them.
  GoResult byNodes = Go(engine, "position startpos", "go nodes 100000");
  ASSERT_FALSE(ScoreLines(byNodes).empty());
  const unsigned long long reported = std::stoull(Field(ScoreLines(byNodes).back(), NODES_FIELD));
  EXPECT_GE(reported, 100000u);
  EXPECT_LE(reported, 125000u);
  EXPECT_NE(byNodes.bestmove, "0000");

  GoResult byDepth = Go(engine, "position startpos moves d2d4", "go depth 6");
  ASSERT_FALSE(ScoreLines(byDepth).empty());
  EXPECT_EQ(Field(ScoreLines(byDepth).back(), DEPTH_FIELD), "6");
}

TEST(UciThreadsProcess, PlaysAGameWithPondering) {
  TempDir dir;
  EngineProcess engine;
  StartUciOnTwoThreads(engine, dir);
  ASSERT_TRUE(SendLine(engine, "setoption name Ponder value true"));
  const std::string clock = " wtime 4000 btime 4000 winc 50 binc 50";
  std::string moves;
  std::string ponder;  // the reply the engine expects to its last move
  for (int ply = 0; ply < 24; ply++) {
    const std::string position = "position startpos" + (moves.empty() ? "" : " moves" + moves);
    GoResult result;
    if (!ponder.empty() && ply % 4 == 1) {
      // The expected reply is played: ponder on it, then the hit.
      moves += " " + ponder;
      ply++;
      Send(engine, {position + " " + ponder, "go ponder" + clock});
      ReadAvailable(engine, 200);
      long long sent = NowMs();
      ASSERT_TRUE(SendLine(engine, "ponderhit"));
      result = ReadBestMove(engine, sent, 3000);
    } else {
      result = Go(engine, position, "go" + clock, 3000);
    }
    ASSERT_FALSE(result.bestmove.empty()) << "no answer at ply " << ply;
    for (const std::string& line : result.lines) EXPECT_EQ(line.find("info string"), std::string::npos) << line;
    if (result.bestmove == "0000") break;
    moves += " " + result.bestmove;
    ponder = result.ponder;
  }
  // Every move was legal: the whole game is a position the engine takes.
  ASSERT_TRUE(SendLine(engine, "position startpos moves" + moves));
  EXPECT_EQ(RepliesBeforeReady(engine), std::vector<std::string>{});
}

// Two rooks mate in two, each of them first: a helper's mate reaches the
// main thread's first iteration through the table, and the analysis must
// still go on to the depth one thread reaches, with both mates on their
// lines.
TEST(UciThreadsProcess, MultiPvShowsEveryMateWithItsWholeLine) {
  TempDir dir;
  EngineProcess engine;
  StartUciOnTwoThreads(engine, dir);
  ASSERT_TRUE(SendLine(engine, "setoption name MultiPV value 3"));
  const std::regex rank(".* multipv ([0-9]+) .*");
  const std::regex pv(".* pv (.*)");
  for (int run = 0; run < 20; run++) {
    Send(engine, {"position startpos", "go infinite"});
    ReadAvailable(engine, 30);
    long long sent = NowMs();
    ASSERT_TRUE(SendLine(engine, "stop"));
    ASSERT_FALSE(ReadBestMove(engine, sent, 2000).bestmove.empty());
    Send(engine, {"position fen 7k/8/8/8/8/8/R7/1R4K1 w - - 0 1", "go infinite"});
    const std::vector<std::string> before = ReadAvailable(engine, 150);
    sent = NowMs();
    ASSERT_TRUE(SendLine(engine, "stop"));
    GoResult result = ReadBestMove(engine, sent, 2000);
    result.lines.insert(result.lines.begin(), before.begin(), before.end());
    ASSERT_EQ(result.bestmove.substr(0, 4) == "b1b7" || result.bestmove.substr(0, 4) == "a2a7", true)
        << result.bestmove;
    // The last line of each rank.
    std::map<std::string, std::string> last;
    for (const std::string& line : ScoreLines(result)) last[Field(line, rank)] = line;
    for (const char* r : {"1", "2"}) {
      const std::string& line = last[r];
      EXPECT_EQ(Field(line, SCORE_FIELD), "mate 2") << "run " << run << ": " << line;
      EXPECT_GE(atoi(Field(line, DEPTH_FIELD).c_str()), 2) << "run " << run << ": " << line;
      // The line follows one of the two mates to the mate, on two threads
      // too, where a helper may have replaced the table entry that holds
      // the mating move.
      const std::string moves = Field(line, pv);
      EXPECT_TRUE(moves == "b1b7 h8g8 a2a8" || moves == "a2a7 h8g8 b1b8") << "run " << run << ": " << line;
    }
  }
}

TEST(UciThreadsProcess, QuitDuringASearchEndsTheEngine) {
  TempDir dir;
  EngineProcess engine;
  StartUciOnTwoThreads(engine, dir);
  Send(engine, {"position startpos", "go infinite"});
  ReadAvailable(engine, 300);
  ASSERT_TRUE(SendLine(engine, "quit"));
  EXPECT_TRUE(WaitForExit(engine, 3000));
  EXPECT_EQ(engine.exitStatus, 0);
}

namespace {

// The moves of a game the engine plays against itself from the start,
// each on a fresh clock of a minute, after the options are set.
std::vector<std::string> SelfPlay(const std::vector<std::string>& options, int plies) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  Send(engine, options);
  Send(engine, {"ucinewgame"});
  std::vector<std::string> moves;
  std::string played;
  for (int ply = 0; ply < plies; ply++) {
    GoResult result = Go(engine, "position startpos" + (played.empty() ? "" : " moves" + played),
                         "go wtime 60000 btime 60000 winc 1000 binc 1000");
    EXPECT_FALSE(result.bestmove.empty()) << "ply " << ply;
    if (result.bestmove.empty() || result.bestmove == "0000") break;
    // The last line shown is the move played.
    std::vector<std::string> scores = ScoreLines(result);
    EXPECT_FALSE(scores.empty());
    if (!scores.empty()) {
      EXPECT_NE(scores.back().find(" pv " + result.bestmove), std::string::npos) << scores.back();
    }
    moves.push_back(result.bestmove);
    played += " " + result.bestmove;
  }
  return moves;
}

// The info lines of a search with time and speed taken out.
std::vector<std::string> SearchLines(const std::vector<std::string>& options, const std::string& go) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  Send(engine, options);
  GoResult result = Go(engine, "position startpos moves e2e4 c7c5", go);
  std::vector<std::string> lines;
  for (const std::string& line : ScoreLines(result))
    lines.push_back(std::regex_replace(line, std::regex(" (time|nps) [0-9]+"), ""));
  lines.push_back("bestmove " + result.bestmove);
  return lines;
}

}  // namespace

// With UCI_LimitStrength off, or at the full strength's Elo, the search is
// the full search line for line; a level with a fixed seed replays its
// game move for move, and another seed plays another game.
TEST(UciProcess, LevelsReplayWithAFixedSeedAndLeaveFullStrengthAlone) {
  const std::vector<std::string> full = SearchLines({}, "go depth 5");
  EXPECT_EQ(SearchLines({"setoption name UCI_Elo value 800"}, "go depth 5"), full);
  EXPECT_EQ(SearchLines({"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value " + MAX_ELO},
                        "go depth 5"),
            full);

  const std::vector<std::string> level = {"setoption name UCI_LimitStrength value true",
                                          "setoption name UCI_Elo value 1000", "setoption name Level Seed value 5"};
  std::vector<std::string> first = SelfPlay(level, 16);
  EXPECT_EQ(first.size(), 16u);
  EXPECT_EQ(SelfPlay(level, 16), first);
  std::vector<std::string> other = level;
  other.back() = "setoption name Level Seed value 6";
  EXPECT_NE(SelfPlay(other, 16), first);
}

// At every level the engine answers within "movetime" and at once on a
// clock at zero, and a "go nodes" limit holds; the weakest level still
// takes a mate in one.
TEST(UciProcess, LevelsKeepTheLimitsAndTakeAMateInOne) {
  TempDir dir;
  EngineProcess engine;
  StartUci(engine, dir);
  Send(engine, {"setoption name UCI_LimitStrength value true"});
  for (int elo : {800, 1300, LEVEL_ELO_MAX - 1}) {
    Send(engine, {"setoption name UCI_Elo value " + std::to_string(elo)});
    GoResult timed = Go(engine, "position startpos moves d2d4 d7d5", "go movetime 300");
    EXPECT_FALSE(timed.bestmove.empty()) << elo;
    EXPECT_LE(timed.ms, 300 + 150) << elo;
    GoResult hurried = Go(engine, "position startpos moves d2d4 d7d5", "go wtime 50 btime 50");
    EXPECT_FALSE(hurried.bestmove.empty()) << elo;
    EXPECT_LE(hurried.ms, 150) << elo;
    GoResult counted = Go(engine, "position startpos moves d2d4 d7d5 c2c4", "go nodes 500");
    ASSERT_FALSE(ScoreLines(counted).empty()) << elo;
    for (const std::string& line : ScoreLines(counted))
      EXPECT_LE(std::stoull(Field(line, NODES_FIELD)), 500u) << line;
  }
  Send(engine, {"setoption name UCI_Elo value 800"});
  for (int seed = 1; seed <= 8; seed++) {
    Send(engine, {"setoption name Level Seed value " + std::to_string(seed)});
    EXPECT_EQ(Go(engine, "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "go wtime 10000 btime 10000").bestmove,
              "a1a8")
        << "seed " << seed;
  }
}
