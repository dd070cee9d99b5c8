// The reported line continued from the table's moves: up to the depth, only
// legal moves, never into a position that stood before (on the line, at the
// root, or in the game).
#include <string>
#include <vector>

#include "moves/makemove.h"
#include "moves/movetext.h"
#include "search/tableline.h"
#include "search_fixture.h"

namespace {

// Plays the coordinate moves on board (each must be legal) and returns them.
std::vector<Move> Play(Board& board, const std::vector<std::string>& moves) {
  std::vector<Move> played;
  for (const std::string& text : moves) {
    Move list[MOVE_LIST_SIZE];
    GenerateMoves(board, list);
    Move m = FindMove(list, text.substr(0, 2).c_str(), text.substr(2, 2).c_str());
    EXPECT_NE(m, 0u) << text;
    if (m == 0) break;
    played.push_back(m);
    MakeMove(m, board);
  }
  return played;
}

// Stores move as the table's move of the position after the moves from root.
void StoreTableMove(const Board& root, const std::vector<std::string>& moves, Move move) {
  Board board = root;
  Play(board, moves);
  const Move list[2] = {move, 0};
  HashStore(board.hashkey, 100, 0, HASH_EXACT, list, 0);
}

std::string Text(const Line& line) {
  std::string text;
  for (int i = 0; i < line.count; i++) {
    char move[8];
    MoveToText(line.moves[i], move);
    if (i > 0) text += ' ';
    text += move;
  }
  return text;
}

}  // namespace

TEST_F(SearchFixture, TheTableContinuesALineItCutShort) {
  const char* const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  // The table's moves after the searched e2e4 (as a search would leave them).
  const std::vector<std::string> game = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"};
  struct Case {
    std::vector<std::string> searched;
    int plies;
    std::string shown;
  };
  const Case cases[] = {
      {{"e2e4"}, 4, "e2e4 e7e5 g1f3 b8c6"},                     // up to the depth
      {{"e2e4"}, 20, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6"},          // up to the table's last move
      {{"e2e4", "e7e5", "g1f3"}, 3, "e2e4 e7e5 g1f3"},          // already long enough
      {{}, 6, ""},                                              // nothing searched, nothing shown
      {{"d2d4"}, 6, "d2d4"},                                    // the table knows nothing there
  };
  for (const Case& c : cases) {
    ClearSearchMemory();
    Board root = SetRoot(start);
    for (size_t i = 1; i < game.size(); i++) {
      Board before = root;
      std::vector<Move> path = Play(before, std::vector<std::string>(game.begin(), game.begin() + i + 1));
      StoreTableMove(root, std::vector<std::string>(game.begin(), game.begin() + i), path.back());
    }
    Line searched = {};
    Board walk = root;
    for (Move m : Play(walk, c.searched)) searched.moves[searched.count++] = m;
    Line shown;
    ContinueLineFromTable(root, searched, c.plies, shown);
    EXPECT_EQ(Text(shown), c.shown) << Text(searched) << " to " << c.plies;
  }
}

TEST_F(SearchFixture, AContinuedLineStopsAtAnIllegalMoveOrARepetition) {
  const char* const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  Board root = SetRoot(start);
  Board board = root;
  const std::vector<Move> knights = Play(board, {"g1f3", "g8f6", "f3g1", "f6g8"});
  const std::vector<Move> e4 = Play(board, {"e2e4"});
  Line searched = {1, {knights[0]}};
  Line shown;

  // White's move stored for a position with Black to move is not played.
  StoreTableMove(root, {"g1f3"}, e4[0]);
  ContinueLineFromTable(root, searched, 8, shown);
  EXPECT_EQ(Text(shown), "g1f3");

  // The knights' dance: the fourth move would bring back the root.
  StoreTableMove(root, {"g1f3"}, knights[1]);
  StoreTableMove(root, {"g1f3", "g8f6"}, knights[2]);
  StoreTableMove(root, {"g1f3", "g8f6", "f3g1"}, knights[3]);
  ContinueLineFromTable(root, searched, 8, shown);
  EXPECT_EQ(Text(shown), "g1f3 g8f6 f3g1");

  // A game that has stood in the start position and in the one after
  // Nf3 Nf6 Ng1: no table move leads back into a position of the game, and
  // a searched line that ends in one (the search scores it a draw) is not
  // continued.
  CaptureOutput([] { SetPosition(nullptr, "g1f3 g8f6 f3g1 f6g8 b1c3", nullptr, 0); });
  root = mainBoard;
  board = root;
  const std::vector<Move> back = Play(board, {"g8f6", "c3b1", "f6g8"});
  StoreTableMove(root, {"g8f6"}, back[1]);
  StoreTableMove(root, {"g8f6", "c3b1"}, back[2]);
  ContinueLineFromTable(root, {1, {back[0]}}, 8, shown);
  EXPECT_EQ(Text(shown), "g8f6");
  ContinueLineFromTable(root, {2, {back[0], back[1]}}, 8, shown);
  EXPECT_EQ(Text(shown), "g8f6 c3b1");
}

// Making a move writes into its word: the line shows each table move as it
// was before it was made, a promotion with its piece.
TEST_F(SearchFixture, AContinuedLineShowsPromotionsWithTheirPiece) {
  Board root = SetRoot("7k/8/8/8/8/8/2p5/K7 w - -");
  Board board = root;
  const std::vector<Move> played = Play(board, {"a1a2", "c2c1"});  // the queen's promotion comes first
  StoreTableMove(root, {"a1a2"}, played[1]);
  Line shown;
  ContinueLineFromTable(root, {1, {played[0]}}, 4, shown);
  EXPECT_EQ(Text(shown), "a1a2 c2c1q");
}

// A mate line one move short of the mate gets the mating move, and only
// when the winner is to move at its end.
TEST_F(SearchFixture, AMateLineOneMoveShortGetsItsMatingMove) {
  const char* const twoRooks = "7k/8/8/8/8/8/R7/1R4K1 w - -";
  struct Case {
    const char* fen;
    std::vector<std::string> line;
    bool rootSideMates;
    std::string shown;
  };
  const Case cases[] = {
      {twoRooks, {"a2a7", "h8g8"}, true, "a2a7 h8g8 b1b8"},       // the mate appended
      {twoRooks, {"a2a7", "h8g8", "b1b8"}, true, "a2a7 h8g8 b1b8"},  // already mate
      {twoRooks, {"a2a7"}, true, "a2a7"},                         // the loser is to move
      {twoRooks, {"a2a3", "h8g8"}, true, "a2a3 h8g8"},            // no mate in one there
      // Seen from the side that is mated: its line ends with the winner to move.
      {"7k/8/8/8/8/8/R7/1R4K1 b - -", {"h8g8", "a2a7", "g8h8"}, false, "h8g8 a2a7 g8h8 b1b8"},
  };
  for (const Case& c : cases) {
    Board root = SetRoot(c.fen);
    Board board = root;
    Line line = {};
    for (Move m : Play(board, c.line)) line.moves[line.count++] = m;
    FinishMateLine(root, c.rootSideMates, line);
    EXPECT_EQ(Text(line), c.shown) << c.fen << " " << c.shown;
  }
}
