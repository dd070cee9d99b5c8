// Play must go on from every state a game can leave behind: a ponder search
// that was due when the game ended, and a set-up position that is not a
// chess position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"
#include "protocol_helpers.h"

// A ponder search falls due with every move of the engine, and it stays due
// when the game ends with that move or "force" stops the engine's search;
// the next game's "go", sent together with "new", must still be obeyed.
TEST(PlayFaultsProcess, GoAfterAGameEndedWithAPonderSearchDue) {
  struct Case {
    std::vector<std::string> game;
    std::string interrupt;  // sent once the search runs; empty for none
    std::string end;        // the line that shows the game is over
  };
  const std::vector<Case> cases = {
      {{"force", "setboard 7k/8/6K1/8/8/8/8/R7 w - -", "go"}, "", "Entering forcemode."},  // Ra8 mates
      {{"new", "time 6000", "otim 6000", "usermove e2e4"}, "force", "# Endsearch=3"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    EngineProcess engine;
    Start(engine, dir);
    // A minute for 40 moves: about a second for a move, ten for a ponder search.
    Send(engine, {"hard", "level 40 1 0"});
    Send(engine, c.game);
    if (!c.interrupt.empty()) {
      ReadAvailable(engine, 300);
      Send(engine, {c.interrupt});
    }
    ASSERT_TRUE(ReadUntil(engine, c.end, nullptr, 10000)) << c.game[1];
    ASSERT_TRUE(SendText(engine, "new\ngo\n"));
    std::vector<std::string> lines;
    std::string reply = ReadEngineMove(engine, &lines, 10000);
    EXPECT_TRUE(Contains(LegalMoves(START_FEN), reply)) << c.game[1] << ": " << reply;
    EXPECT_FALSE(AnyStartsWith(lines, "Error(go)")) << c.game[1];
  }
}

// "go" during a ponder search stops it and then makes the engine move.
TEST(PlayFaultsProcess, GoDuringAPonderSearchIsObeyed) {
  TempDir dir;
  EngineProcess engine;
  Start(engine, dir);
  Send(engine, {"hard", "new", "level 40 5 0", "sd 4", "usermove e2e4"});
  std::string reply = ReadEngineMove(engine);
  ASSERT_TRUE(Contains(LegalMoves(START_FEN, {"e2e4"}), reply)) << reply;
  ASSERT_TRUE(ReadUntilPrefix(engine, "# ", nullptr, 5000).size() > 0);
  std::vector<std::string> white = LegalMoves(START_FEN, {"e2e4", reply});
  // The GUI plays White's move in force mode and asks the engine to go on.
  Send(engine, {"force", "usermove " + white[0], "go"});
  std::vector<std::string> lines;
  std::string second = ReadEngineMove(engine, &lines);
  EXPECT_TRUE(Contains(LegalMoves(START_FEN, {"e2e4", reply, white[0]}), second)) << second;
  EXPECT_FALSE(AnyStartsWith(lines, "Error(go)"));
}

// A position in which the side to move could capture the king, with a
// missing or second king, or with a pawn on the first or last rank (as UCI
// refuses it), is refused; nothing is searched on it and no
// "move" line ever comes, until "new" or a legal "setboard".
TEST(PlayFaultsProcess, IllegalSetUpPositionsAreRefusedUntilAGoodOne) {
  struct Case {
    const char* fen;
    const char* mend;  // the command that gives the engine a legal game again
  };
  const Case cases[] = {
      {"7k/8/6K1/8/8/8/8/7R w - -", "new"},                         // Black in check, White to move
      {"7k/8/8/8/8/8/8/7R w - -", "setboard 7k/8/6K1/8/8/8/8/R7 w - -"},  // no white king
      {"6kk/8/6K1/8/8/8/8/R7 w - -", "new"},                        // two black kings
      {"P3k3/8/8/8/8/8/8/4K2R w - - 0 1", "new"},                   // a pawn on the last rank
  };
  for (const Case& c : cases) {
    TempDir dir;
    EngineProcess engine;
    Start(engine, dir);
    Send(engine, {"sd 3", "force", std::string("setboard ") + c.fen, "ping 1"});
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadUntil(engine, "pong 1", &lines, 5000)) << c.fen;
    EXPECT_TRUE(Contains(lines, std::string("Error (illegal position): setboard ") + c.fen)) << c.fen;
    EXPECT_FALSE(AnyStartsWith(lines, "tellusererror")) << c.fen;

    Send(engine, {"go", "usermove h1h7", "ping 2"});
    lines.clear();
    ASSERT_TRUE(ReadUntil(engine, "pong 2", &lines, 5000)) << c.fen;
    EXPECT_FALSE(AnyStartsWith(lines, "move ")) << c.fen;
    EXPECT_TRUE(Contains(lines, "Error (illegal position): go")) << c.fen;
    EXPECT_TRUE(Contains(lines, "Error (illegal position): usermove")) << c.fen;

    // Still reading input, and a legal game plays again ("new" removes the
    // depth limit).
    Send(engine, {c.mend, "sd 3", "go"});
    EXPECT_FALSE(ReadEngineMove(engine, nullptr, 10000).empty()) << c.fen;
    Send(engine, {"quit"});
    EXPECT_TRUE(WaitForExit(engine, 2000)) << c.fen;
  }
}

// A castling right with no rook on its side cannot be used: it is dropped
// when the position is read, in both protocols and in Chess960, the
// position is written without it, and castling there is an illegal move.
TEST(PlayFaultsProcess, ImpossibleCastlingRightsAreDropped) {
  struct Case {
    std::vector<std::string> setUp;  // xboard commands before setboard
    const char* fen;
    const char* written;  // the FEN the engine shows
    const char* castling;
  };
  const Case cases[] = {
      {{}, "4k3/pppppppp/8/8/8/8/8/4K3 w K - 0 1", "4k3/pppppppp/8/8/8/8/8/4K3 w - -", "e1g1"},
      {{}, "r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K3 w Qkq -", "e1g1"},
      {{"variant fischerandom"}, "1r2k3/8/8/8/8/8/8/1R2K3 w KQkq - 0 1", "1r2k3/8/8/8/8/8/8/1R2K3 w Qq -", "O-O"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    EngineProcess engine;
    Start(engine, dir);
    std::vector<std::string> commands = {"xboard", "force"};
    commands.insert(commands.end(), c.setUp.begin(), c.setUp.end());
    commands.push_back(std::string("setboard ") + c.fen);
    commands.push_back(std::string("usermove ") + c.castling);
    const std::vector<std::string> lines = Replies(engine, commands);
    EXPECT_TRUE(Contains(lines, std::string("# FEN: ") + c.written)) << c.fen;
    EXPECT_TRUE(Contains(lines, std::string("Illegal move: ") + c.castling)) << c.fen;
  }
  // UCI: the right is dropped and castling refused in the same position.
  TempDir dir;
  std::vector<std::string> output;
  ASSERT_TRUE(RunUntilLine(dir.path,
                           "uci\nposition fen 4k3/pppppppp/8/8/8/8/8/4K3 w K - 0 1 moves e1g1\nisready\n",
                           "readyok", &output));
  EXPECT_TRUE(AnyStartsWith(output, "info string illegal move e1g1")) << output.back();
}
