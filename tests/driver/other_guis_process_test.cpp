// The xboard protocol as the GUIs other than xboard speak it (gnome-chess,
// PyChess, ChessX, Scid), each group with the lines that GUI sends, and the
// protocol rules they lean on: bare moves, setboard's move fields, ping
// order, "new", resignation, mate scores and what the engine may print.
#include <gtest/gtest.h>

#include <map>
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "process.h"
#include "protocol_helpers.h"

namespace {

// A thinking line: depth, score, centiseconds, nodes, moves.
const std::regex THINKING_LINE(" ?([0-9]+) +(-?[0-9]+) +[0-9]+ +[0-9]+ (.*)");

// What an xboard-protocol GUI can read: a protocol line, or a comment.
bool IsProtocolLine(const std::string& line) {
  static const char* const prefixes[] = {"#",      "move ",      "feature ", "pong ",    "tellusererror ",
                                         "Error (", "Illegal move", "resign",  "offer draw", "1-0 {",
                                         "0-1 {",  "1/2-1/2 {",  "Hint: ",   "stat01: ", "tellics "};
  for (const char* prefix : prefixes)
    if (line.rfind(prefix, 0) == 0) return true;
  return std::regex_match(line, THINKING_LINE);
}

std::vector<std::string> NonProtocolLines(const std::vector<std::string>& lines) {
  std::vector<std::string> bad;
  for (const std::string& line : lines)
    if (!IsProtocolLine(line)) bad.push_back(line);
  return bad;
}

std::vector<std::string> ThinkingLines(const std::vector<std::string>& lines) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (std::regex_match(line, THINKING_LINE)) found.push_back(line);
  return found;
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const std::string& s : lines) n += s == line;
  return n;
}

// The features a GUI is offered, as xboard answers them.
std::vector<std::string> Handshake(EngineProcess& engine, const std::vector<std::string>& answers) {
  Send(engine, {"xboard", "protover 2"});
  std::vector<std::string> lines;
  EXPECT_TRUE(ReadUntil(engine, "feature done=1", &lines));
  std::vector<std::string> replies = Replies(engine, answers);
  lines.insert(lines.end(), replies.begin(), replies.end());
  return lines;
}

}  // namespace

// gnome-chess: "xboard", no "protover", and the moves bare. The engine plays
// White and then Black, each time a legal move of the right side.
TEST(GnomeChess, PlaysWithBareMovesAndNoProtover) {
  TempDir dir;
  EngineProcess engine;
  Start(engine, dir);
  Send(engine, {"xboard", "random", "hard", "sd 3", "go"});
  std::vector<std::string> lines;
  const std::string first = ReadEngineMove(engine, &lines);
  ASSERT_TRUE(Contains(LegalMoves(START_FEN), first)) << first;
  const std::vector<std::string> replies = LegalMoves(START_FEN, {first});
  Send(engine, {"force", replies[0], "go"});
  const std::string second = ReadEngineMove(engine, &lines);
  EXPECT_TRUE(Contains(LegalMoves(START_FEN, {first, replies[0]}), second)) << second;

  // The next game with the engine as Black: the opponent's move comes bare.
  Send(engine, {"new", "random", "sd 3", "e2e4"});
  const std::string third = ReadEngineMove(engine, &lines);
  EXPECT_TRUE(Contains(LegalMoves(START_FEN, {"e2e4"}), third)) << third;
  // An illegal bare move is answered as one sent with "usermove".
  std::vector<std::string> after = Replies(engine, {"e2e5"});
  EXPECT_TRUE(Contains(after, "Illegal move: e2e5"));
  lines.insert(lines.end(), after.begin(), after.end());
  EXPECT_FALSE(AnyStartsWith(lines, "Error")) << "a move was refused";
  EXPECT_EQ(NonProtocolLines(lines), std::vector<std::string>{});
}

// gnome-chess with the engines.conf entry of doc/guis.md: the difficulty's lines
// after "xboard" and "random", then each move as "force", the move, "go".
// At "hard" ("st 1") each reply comes within its second, whatever the
// engine's own clock says, so a short game is not lost on time; at "easy"
// ("sd 2") at once.
TEST(GnomeChess, TheReadmeEntryKeepsEachMoveShort) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"hard", "st 1"}, std::vector<std::string>{"easy", "sd 2"}}) {
    TempDir dir;
    EngineProcess engine;
    Start(engine, dir);
    Send(engine, {"xboard", "random"});
    Send(engine, options);
    std::vector<std::string> moves;
    for (const char* white : {"e2e4", "g1f3", "f1c4"}) {
      std::vector<std::string> legal = LegalMoves(START_FEN, moves);
      moves.push_back(Contains(legal, white) ? white : legal[0]);
      const long long sent = NowMs();
      Send(engine, {"force", moves.back(), "go"});
      const std::string reply = ReadEngineMove(engine);
      const long long took = NowMs() - sent;
      ASSERT_TRUE(Contains(LegalMoves(START_FEN, moves), reply)) << reply;
      moves.push_back(reply);
      EXPECT_LT(took, options[1] == "st 1" ? 2500 : 1000) << options[1] << " " << reply;
    }
  }
}

// PyChess plays its book moves itself, then sends the position with the real
// half-move clock and move number: the move count of a moves-per-session
// control and the fifty-move count continue from them.
TEST(PyChess, SetboardContinuesTheMoveNumberAndTheFiftyMoveCount) {
  TempDir dir;
  EngineProcess engine;
  Start(engine, dir);
  Handshake(engine, {"accepted usermove", "accepted setboard", "accepted ping"});
  // Black to move at move 5 under 20 moves in a minute: 16 moves to the
  // control and three of reserve, so the first stop comes at 10 s / 19, of
  // the clock less the tenth of a second an xboard game keeps back.
  Send(engine, {"new", "post", "level 20 1 0", "force",
                "setboard r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/2P2N2/PP1P1PPP/RNBQK2R b KQkq - 2 5", "time 1000",
                "otim 1000", "go"});
  std::vector<std::string> lines;
  ASSERT_FALSE(ReadEngineMove(engine, &lines).empty());
  EXPECT_TRUE(AnyStartsWith(lines, "# Best move 5 is: "));
  EXPECT_FALSE(AnyStartsWith(lines, "# not parsed"));
  std::smatch m;
  const std::string log = ReadTextFile(dir.File("Quorvel.log"));
  ASSERT_TRUE(std::regex_search(log, m, std::regex("comptime +10\\.00 +A= *([0-9.]+)")));
  EXPECT_NEAR(std::stod(m[1]), 9.9 / 19, 0.002);

  // 105 half-moves without capture or pawn move end the game.
  const struct {
    const char* clock;
    bool drawn;
  } cases[] = {{"104 80", false}, {"105 80", true}};
  for (const auto& c : cases) {
    Send(engine, {"new", "force", std::string("setboard 4k3/8/8/8/8/8/8/R3K3 w - - ") + c.clock, "sd 2", "go"});
    lines.clear();
    const std::string result = ReadUntilPrefix(engine, c.drawn ? "1/2-1/2" : "move ", &lines);
    EXPECT_EQ(result, c.drawn ? "1/2-1/2 {drawn by 50 move rule}" : result) << c.clock;
    EXPECT_FALSE(result.empty()) << c.clock;
    EXPECT_FALSE(AnyStartsWith(lines, c.drawn ? "move " : "1/2-1/2")) << c.clock;
  }
}

// PyChess stops its analysers with "exit" and an empty board: no position,
// and no message; playing or analysing it is refused until a real one comes.
TEST(PyChess, AnEmptyBoardIsNoPositionAndQuiet) {
  const std::string position = "setboard rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
  TempDir dir;
  EngineProcess engine;
  Start(engine, dir);
  Handshake(engine, {"accepted usermove", "accepted setboard", "accepted ping", "accepted analyze"});
  Send(engine, {"new", "force", position, "post", "analyze"});
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadUntilPrefix(engine, " 3 ", &lines).size() > 0) << "no analysis";
  lines = Replies(engine, {"exit", "setboard 8/8/8/8/8/8/8/8 w - - 0 1"});
  EXPECT_FALSE(AnyStartsWith(lines, "tellusererror"));
  EXPECT_EQ(NonProtocolLines(lines), std::vector<std::string>{});
  for (const std::string& line : lines) EXPECT_TRUE(line[0] == '#' || std::regex_match(line, THINKING_LINE)) << line;

  const struct {
    const char* command;
    const char* error;
  } refused[] = {{"go", "Error (illegal position): go"},
                 {"e2e4", "Error (illegal position): usermove"},
                 {"usermove e2e4", "Error (illegal position): usermove"},
                 {"analyze", "Error (illegal position): analyze"}};
  for (const auto& r : refused) EXPECT_EQ(Replies(engine, {r.command}), std::vector<std::string>{r.error});

  // A real position brings the analysis back; other illegal positions are
  // still reported.
  Send(engine, {position, "analyze"});
  EXPECT_FALSE(ReadUntilPrefix(engine, " 2 ", nullptr).empty()) << "no analysis after a real position";
  lines = Replies(engine, {"exit", "setboard 4k3/8/8/8/8/8/8/4K2K w - - 0 1"});
  EXPECT_TRUE(Contains(lines, "Error (illegal position): setboard 4k3/8/8/8/8/8/8/4K2K w - - 0 1"));
}

// PyChess's spy analyser shows the opponent's threat: it sends the position
// with the other side to move, which right after a check (3.Bxf7+ here) has
// the side not to move in check. The position is refused with the
// protocol's error line, no pop-up ("tellusererror"), and nothing is
// searched; the next position, sent as PyChess does after its "exit", is
// analysed.
TEST(PyChess, TheSpysPositionAfterACheckIsRefusedWithoutAPopUp) {
  const std::string checked = "setboard r1bqkbnr/pppp1Bpp/2n5/4p3/4P3/8/PPPP1PPP/RNBQK1NR w KQkq - 0 3";
  TempDir dir;
  EngineProcess engine;
  Start(engine, dir);
  Handshake(engine, {"accepted usermove", "accepted setboard", "accepted ping", "accepted analyze"});
  std::vector<std::string> lines = Replies(engine, {"force", checked, "post", "analyze"});
  std::vector<std::string> more = ReadAvailable(engine, 500);
  lines.insert(lines.end(), more.begin(), more.end());
  std::vector<std::string> said;
  for (const std::string& line : lines)
    if (line[0] != '#') said.push_back(line);
  EXPECT_EQ(said, std::vector<std::string>{"Error (illegal position): " + checked});

  Send(engine, {"exit", "setboard 8/8/8/8/8/8/8/8 w - - 0 1", "force",
                "setboard r1bq1bnr/pppp1kpp/2n5/4p3/4P3/8/PPPP1PPP/RNBQK1NR b KQ - 0 4", "post", "analyze"});
  lines.clear();
  EXPECT_FALSE(ReadUntilPrefix(engine, " 3 ", &lines).empty()) << "no analysis of the next position";
  EXPECT_FALSE(AnyStartsWith(lines, "tellusererror"));
  EXPECT_FALSE(AnyStartsWith(lines, "Error"));
}

// ChessX turns down "usermove" and a dozen other features: that is no error,
// moves then come bare, and every line it reads is a protocol line or a
// comment: no bare time-control echoes, FEN displays or search traces, and
// a bad FEN is reported once.
TEST(ChessX, RejectedFeaturesAndOnlyProtocolLines) {
  TempDir dir;
  EngineProcess engine;
  Start(engine, dir);
  const char* const rejected[] = {"colors", "usermove", "myname", "sigint",  "sigterm", "draw",
                                  "playother", "memory", "option", "analyze", "pause"};
  std::vector<std::string> answers;
  for (const char* feature : rejected) answers.push_back(std::string("rejected ") + feature);
  std::vector<std::string> lines = Handshake(engine, answers);
  EXPECT_TRUE(Contains(lines, "feature pause=1"));
  for (const char* feature : rejected) EXPECT_FALSE(AnyStartsWith(lines, std::string("Error: feature ") + feature));

  std::vector<std::string> more = Replies(engine, {"new", "level 40 5 0", "post", "time 30000", "otim 30000",
                                                   "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1",
                                                   "setboard 4k3/8/8/8/8/8/8/4K2RR w K - 0 1"});
  lines.insert(lines.end(), more.begin(), more.end());
  EXPECT_EQ(Count(lines, "# Error(Bad FEN): not 8 per row"), 1);
  // A game with moves in the bare form, and a search with a re-search.
  Send(engine, {"new", "sd 5", "e2e4"});
  const std::string reply = ReadEngineMove(engine, &lines);
  EXPECT_TRUE(Contains(LegalMoves(START_FEN, {"e2e4"}), reply)) << reply;
  more = Replies(engine, {"force", "setboard 4k3/8/8/8/8/8/8/3QK3 w - - 0 1"});
  lines.insert(lines.end(), more.begin(), more.end());
  Send(engine, {"go"});
  ASSERT_FALSE(ReadEngineMove(engine, &lines).empty());
  EXPECT_EQ(NonProtocolLines(lines), std::vector<std::string>{});
}

// Scid analyses with "force", "setboard", "analyze" and leaves with "exit"
// before the next position; it sends "ponder off" (taken as "easy").
TEST(Scid, AnalysesPositionAfterPosition) {
  TempDir dir;
  EngineProcess engine;
  Start(engine, dir);
  std::vector<std::string> lines = Handshake(engine, {"accepted setboard", "accepted analyze"});
  std::vector<std::string> more = Replies(engine, {"ponder off", "post", "force"});
  EXPECT_EQ(more, std::vector<std::string>{});
  const char* const fens[] = {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
                              "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 2 3"};
  for (const char* fen : fens) {
    // "exit" leaves the running analysis before the next position.
    if (fen != fens[0]) Send(engine, {"exit"});
    Send(engine, {"force", std::string("setboard ") + fen, "analyze"});
    std::vector<std::string> analysis;
    ASSERT_FALSE(ReadUntilPrefix(engine, " 4 ", &analysis).empty()) << fen;
    lines.insert(lines.end(), analysis.begin(), analysis.end());
  }
  // The ping after "exit" waits for the analysis' last line.
  more = Replies(engine, {"exit"});
  lines.insert(lines.end(), more.begin(), more.end());
  EXPECT_EQ(ThinkingLines(ReadAvailable(engine, 300)), std::vector<std::string>{});
  EXPECT_FALSE(AnyStartsWith(lines, "Error"));
  EXPECT_EQ(NonProtocolLines(lines), std::vector<std::string>{});

  // "ponder on" is "hard": the engine ponders after its move.
  Send(engine, {"ponder on", "new", "level 40 5 0", "time 3000", "otim 3000", "e2e4"});
  ASSERT_FALSE(ReadEngineMove(engine).empty());
  std::vector<std::string> after = ReadAvailable(engine, 1500);
  bool pondered = false;
  for (const std::string& line : after) pondered = pondered || std::regex_match(line, PONDER_THINKING_LINE);
  EXPECT_TRUE(pondered);
}

// "new" ends the old game: the depth limit goes, and a search running for the
// old game ends without its move.
TEST(XboardGames, NewClearsTheDepthLimitAndDropsTheOldMove) {
  TempDir dir;
  EngineProcess engine;
  Start(engine, dir);
  Send(engine, {"xboard", "post", "sd 2", "new", "st 0.5", "e2e4"});
  std::vector<std::string> lines;
  ASSERT_FALSE(ReadEngineMove(engine, &lines).empty());
  bool deeper = false;
  for (const std::string& line : ThinkingLines(lines)) deeper = deeper || line.rfind(" 3 ", 0) == 0;
  EXPECT_TRUE(deeper) << "the depth limit of the last game stayed";

  Send(engine, {"new", "level 40 20 0", "time 120000", "otim 120000", "go"});
  ReadAvailable(engine, 500);
  lines = Replies(engine, {"new"});
  EXPECT_FALSE(AnyStartsWith(lines, "move ")) << "the old game's move came out";
  // A thinking line may already be on its way when "new" arrives; anything
  // else is a comment.
  for (const std::string& line : lines)
    if (ThinkingLines({line}).empty()) {
      EXPECT_EQ(line[0], '#') << line;
    }
}

// A ping is answered once everything before it has taken effect: after the
// engine's reply to a move that ended its ponder search.
TEST(XboardGames, PongComesAfterTheMoveItFollows) {
  TempDir dir;
  EngineProcess engine;
  Start(engine, dir);
  Send(engine, {"xboard", "new", "hard", "level 40 5 0", "time 3000", "otim 3000", "e2e4"});
  const std::string reply = ReadEngineMove(engine);
  ASSERT_TRUE(Contains(LegalMoves(START_FEN, {"e2e4"}), reply)) << reply;
  ReadAvailable(engine, 500);  // pondering
  ASSERT_TRUE(SendText(engine, "usermove " + LegalMoves(START_FEN, {"e2e4", reply})[0] + "\nping 4\n"));
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadUntil(engine, "pong 4", &lines));
  EXPECT_TRUE(AnyStartsWith(lines, "move ")) << "pong came before the move";
}

// An iteration's line comes once; a mate is 100000 + moves, being mated its
// negative.
TEST(XboardGames, ThinkingLinesOnceAndMateScoresInMoves) {
  TempDir dir;
  EngineProcess engine;
  Start(engine, dir);
  Send(engine, {"xboard", "post", "force", "setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
                "sd 6", "go"});
  std::vector<std::string> lines;
  ASSERT_FALSE(ReadEngineMove(engine, &lines).empty());
  std::map<std::string, int> seen;  // depth, score and moves
  for (const std::string& line : ThinkingLines(lines)) {
    std::smatch m;
    std::regex_match(line, m, THINKING_LINE);
    EXPECT_EQ(++seen[m[1].str() + " " + m[2].str() + " " + m[3].str()], 1) << line;
  }

  const struct {
    const char* fen;
    int score;
  } mates[] = {{"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 100001},  // Ra8 mates
               {"k7/8/1K6/8/8/8/8/7R b - - 0 1", -100001}};         // Kb8, Rh8 mates
  for (const auto& c : mates) {
    // The analysis idles once it has found the mate.
    Send(engine, {"new", "force", std::string("setboard ") + c.fen, "sd 4", "analyze"});
    lines = ThinkingLines(ReadAvailable(engine, 1500));
    std::smatch m;
    const std::string deepest = lines.empty() ? "" : lines.back();
    ASSERT_TRUE(std::regex_match(deepest, m, THINKING_LINE)) << c.fen;
    EXPECT_EQ(std::stoi(m[2]), c.score) << deepest;
    Replies(engine, {"exit"});
  }
  // The comment that names the move played gives the mate as the thinking
  // line does.
  Send(engine, {"new", "force", "setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "sd 4", "go"});
  std::vector<std::string> played;
  ASSERT_FALSE(ReadEngineMove(engine, &played).empty());
  EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](const std::string& line) {
    return line.rfind("# Best move ", 0) == 0 && line.find("score=100001 ") != std::string::npos;
  })) << played.back();
}

// "option Resign threshold": the engine resigns a lost game once its last
// three scores in a row were below it, not before; 0 never resigns.
TEST(XboardGames, ResignsOnlyAfterThreeBadScoresInARow) {
  const char* const lostFen = "rq2k3/8/8/8/8/8/8/4K3 w - - 0 1";  // White has only its king
  const struct {
    const char* threshold;
    bool resigns;
  } cases[] = {{"500", true}, {"0", false}};
  for (const auto& c : cases) {
    TempDir dir;
    EngineProcess engine;
    Start(engine, dir);
    Send(engine, {"xboard", std::string("option Resign threshold=") + c.threshold, "new", "force",
                  std::string("setboard ") + lostFen, "sd 3"});
    std::vector<std::string> moves;
    int engineMoves = 0;
    bool resigned = false;
    for (int i = 0; i < 4 && !resigned; i++) {
      Send(engine, {"go"});
      std::string line;
      while (ReadLine(engine, line)) {
        if (line == "resign") {
          resigned = true;
          break;
        }
        if (line.rfind("move ", 0) == 0) {
          engineMoves++;
          break;
        }
      }
      if (resigned) break;
      // Black answers with any legal move; the engine is White again.
      moves.push_back(line.substr(5));
      std::vector<std::string> replies = LegalMoves(lostFen, moves);
      ASSERT_FALSE(replies.empty());
      moves.push_back(replies[0]);
      Send(engine, {"force", "usermove " + replies[0]});
    }
    EXPECT_EQ(resigned, c.resigns) << c.threshold;
    if (c.resigns) {
      EXPECT_EQ(engineMoves, 2) << "resigned with the third bad score";
    }
  }
}
