#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/hashkeys.h"
#include "board/material.h"
#include "board/movegen.h"
#include "capture.h"
#include "base/state.h"
#include "search/engine.h"
#include "move_helpers.h"
#include "moves/makemove.h"
#include "moves/movetext.h"

namespace {

bool SameBoard(const Board& a, const Board& b) { return memcmp(&a, &b, sizeof(Board)) == 0; }

// The bitboards and the mailbox agree with those read back from the board's
// own FEN.
bool PlacementMatchesItsFen(const Board& b) {
  char fen[FEN_SIZE];
  WriteFen(b, fen);
  const Board fresh = FromFen(fen);
  return memcmp(&b, &fresh, offsetof(Board, onMove)) == 0 &&
         memcmp(b.mailbox, fresh.mailbox, sizeof b.mailbox) == 0;
}

bool IsDoubleStep(Move m) {
  const int type = MovePiece(m) & 15;
  const int step = MoveTo(m) - MoveFrom(m);
  return type == PAWN && (step == 16 || step == -16);
}

}  // namespace

// Every pseudo-legal move of positions holding quiet moves, captures,
// double steps, en passant for both sides, every promotion with and without
// capture for both sides and all four castlings: make keeps the bitboards,
// the mailbox, the key and the material sum right and records the move;
// unmake restores the board bit for bit and the move word.
TEST(MakeMove, EveryMoveMakesAndUnmakesExactly) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -",
      "n1n4k/1P6/8/8/8/8/1p6/N1N4K w - -",
      "n1n4k/1P6/8/8/8/8/1p6/N1N4K b - -",
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6",
      "4k3/8/8/8/3Pp3/8/8/4K3 b - d3",
      "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -",
  };
  int promotions = 0, castlings = 0, enPassants = 0;
  for (const char* fen : fens) {
    Board b = FromFen(fen);
    b.gamePly = 7;
    const Board before = b;
    Move list[MOVE_LIST_SIZE];
    const int count = GeneratePseudoMoves(b, list);
    for (int i = 0; i < count; i++) {
      const Move generated = list[i];
      const std::string what = std::string(fen) + " " + Text(generated);
      const u64 predicted = KeyAfterMove(b, generated);
      const bool enPassant = (MovePiece(generated) & 15) == PAWN && MoveCaptured(generated) == 0 &&
                             ((MoveTo(generated) - MoveFrom(generated)) & 1);
      ASSERT_EQ(MakeMove(list[i], b), 1) << what;
      EXPECT_EQ(b.hashkey, ComputeHashKey(b)) << what;
      // The key told ahead is exact for every move of a single piece.
      if (MoveSpecial(generated) == 0 && !enPassant) {
        EXPECT_EQ(predicted, b.hashkey) << what;
      }
      EXPECT_TRUE(PlacementMatchesItsFen(b)) << what;
      EXPECT_EQ(b.material, MaterialOf(b)) << what;
      EXPECT_EQ(b.gamePly, 8);
      EXPECT_EQ(Thread().gameHistory[7].move, generated) << what;
      EXPECT_EQ(Thread().gameHistory[7].hashkey, b.hashkey) << what;
      EXPECT_EQ((list[i] >> SPECIAL_SHIFT) & 255, (Move)before.castleStat) << what;
      // Only a double step leaves en passant state, and it always does.
      EXPECT_EQ((b.castleStat & 0xF0) != 0, IsDoubleStep(generated)) << what;
      EXPECT_EQ(b.castleStat & ~0xFF, 0) << what;
      ASSERT_EQ(UnmakeMove(list[i], b), 1);
      EXPECT_TRUE(SameBoard(b, before)) << what;
      EXPECT_EQ(list[i], generated) << what;

      const int special = MoveSpecial(generated);
      promotions += special > 0 && special < CASTLE_KINGSIDE;
      castlings += special >= CASTLE_KINGSIDE;
      enPassants += enPassant;
    }
  }
  EXPECT_EQ(promotions, 4 * 6);  // three promoting moves per side, four pieces each
  EXPECT_EQ(castlings, 6);
  EXPECT_EQ(enPassants, 2);
}

TEST(MakeMove, CastlingBorrowsTheSpecialField) {
  Board b = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
  Move m = Find(b, "e1g1", true);
  ASSERT_EQ(m, WHITE_CASTLE_KINGSIDE);
  MakeMove(m, b);
  EXPECT_EQ(b.castleStat, 12);
  EXPECT_EQ(b.mailbox[2], WROOK);
  EXPECT_EQ(b.mailbox[0], EMPTY);
  EXPECT_EQ(b.mailbox[1], WKING);
  EXPECT_EQ(b.wKingSquare, 1);
  EXPECT_EQ(m, WHITE_CASTLE_KINGSIDE | (15u << SPECIAL_SHIFT));
  UnmakeMove(m, b);
  EXPECT_EQ(m, WHITE_CASTLE_KINGSIDE);
  EXPECT_EQ(MoveSpecial(m), 256);
  EXPECT_EQ(b.castleStat, 15);
}

TEST(MakeMove, PromotionWordHoldsTheSavedStateWhileMade) {
  Board b = FromFen("4k3/1P6/8/8/8/8/8/4K3 w - -");
  b.gamePly = 3;
  Move m = Find(b, "b7b8n", true);
  MakeMove(m, b);
  EXPECT_EQ(MoveSpecial(m), 0);  // castleStat 0 saved in place of the code
  EXPECT_EQ(MoveSpecial(Thread().gameHistory[3].move), WKNIGHT);
  EXPECT_EQ(b.mailbox[62], WKNIGHT);
  UnmakeMove(m, b);
  EXPECT_EQ(MoveSpecial(m), WKNIGHT);
}

// Rights end when the king or a rook leaves home, and when a rook is taken
// on its corner (on its start square in Chess960).
TEST(MakeMove, CastlingRights) {
  struct Case {
    const char* fen;
    const char* move;
    int rightsAfter;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1f1", 12},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "h1g1", 14},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "a1b1", 13},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8d8", 3},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "a8a1", 5},   // takes a rook: both queen sides go
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "h1h8", 10},  // both king sides go
      {"r3k2r/8/8/8/8/8/6b1/R3K2R b KQkq -", "g2h1", 14},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "a1a7", 13},
      // On a Chess960 board: the king moving, a rook leaving its start
      // square, a rook taken there.
      {"1r2kr2/8/8/8/4b3/8/8/1R1K2R1 w GBfb -", "d1d2", 12},
      {"1r2kr2/8/8/8/4b3/8/8/1R1K2R1 w GBfb -", "g1g2", 14},
      {"1r2kr2/8/8/8/4b3/8/8/1R1K2R1 w GBfb -", "b1b8", 5},
      {"1r2kr2/8/8/8/4b3/8/8/1R1K2R1 b GBfb -", "e4b1", 13},
      {"1r2kr2/8/8/8/4b3/8/8/1R1K2R1 b GBfb -", "e8e7", 3},
      {"1r2kr2/8/8/8/4b3/8/8/1R1K2R1 b GBfb -", "f8f1", 11},
  };
  for (const Case& c : cases) {
    Board b = FromFen(c.fen);
    const Board before = b;
    Move m = Find(b, c.move, true);
    MakeMove(m, b);
    EXPECT_EQ(b.castleStat & 15, c.rightsAfter) << c.fen << " " << c.move;
    EXPECT_EQ(b.hashkey, ComputeHashKey(b)) << c.move;
    UnmakeMove(m, b);
    EXPECT_TRUE(SameBoard(b, before)) << c.move;
  }
}

// After its rook is taken on h1, another rook reaching h1 must not let the
// king castle.
TEST(MakeMove, ACapturedCornerRookEndsTheRight) {
  Board b = FromFen("4k3/8/8/7R/8/8/6b1/4K2R b K -");
  Move take = Find(b, "g2h1", true);
  MakeMove(take, b);
  Move back = Find(b, "h5h1", true);
  MakeMove(back, b);
  EXPECT_EQ(b.mailbox[0], WROOK);
  EXPECT_EQ(b.mailbox[3], WKING);
  Move list[MOVE_LIST_SIZE];
  GenerateMoves(b, list);
  for (int i = 0; list[i] != 0; i++) EXPECT_NE(list[i], WHITE_CASTLE_KINGSIDE);
}

TEST(MakeMove, EnPassantEmptiesAndRefillsTheVictimSquare) {
  Board b = FromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
  const Board before = b;
  Move m = Find(b, "e5d6", true);
  EXPECT_EQ(MoveCaptured(m), 0);
  MakeMove(m, b);
  const int d5 = 36;
  EXPECT_EQ(b.mailbox[d5], EMPTY);
  EXPECT_EQ(b.bPawn, 0u);
  UnmakeMove(m, b);
  EXPECT_EQ(b.mailbox[d5], BPAWN);
  EXPECT_TRUE(SameBoard(b, before));
}

TEST(MakeMove, DoubleStepFlagsEnPassantWithoutAnEnemyPawn) {
  Board b = FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  Move m = Find(b, "e2e4", true);
  MakeMove(m, b);
  EXPECT_EQ(b.castleStat, 15 + (8 + 3) * 16);
}

TEST(MakeMove, KingCaptureIsRefused) {
  Board b = FromFen("4k3/8/8/8/8/8/8/4K2r b - -");
  b.gamePly = 5;
  Thread().gameHistory[5] = GameRecord{};
  const Board before = b;
  Move m = Find(b, "h1e1", true);
  const Move word = m;
  Thread().endSearch = 0;
  Thread().searchError = 0;
  const std::string out = CaptureOutput([&] { EXPECT_EQ(MakeMove(m, b), 0); });
  EXPECT_EQ(out.rfind("King will be captured!\n", 0), 0u) << out;
  EXPECT_NE(out.find("via mailbox:"), std::string::npos);
  EXPECT_NE(out.find("from bitboards:"), std::string::npos);
  EXPECT_NE(out.find("(r)h1e1(K)spec=0\n"), std::string::npos);
  EXPECT_EQ(Thread().endSearch, 3);
  EXPECT_EQ(Thread().searchError, 1);
  EXPECT_TRUE(SameBoard(b, before));
  EXPECT_EQ(m, word);
  EXPECT_EQ(Thread().gameHistory[5].move, 0u);
}

// Past the last record of the game history moves are still made and
// unmade, and nothing is written beyond the table.
TEST(MakeMove, GameHistoryIsBounded) {
  Board b = FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  b.gamePly = GAME_HISTORY_SIZE - 1;
  const Board before = b;
  Move first = Find(b, "g1f3", true);
  MakeMove(first, b);
  Move second = Find(b, "g8f6", true);
  MakeMove(second, b);
  EXPECT_EQ(b.gamePly, GAME_HISTORY_SIZE + 1);
  EXPECT_EQ(Thread().gameHistory[GAME_HISTORY_SIZE - 1].move, Find(before, "g1f3", true));
  UnmakeMove(second, b);
  UnmakeMove(first, b);
  EXPECT_TRUE(SameBoard(b, before));
}

// Words the generator never produces: make reports them and goes on; the
// board is left as the report says, so only the report is checked.
TEST(MakeMove, InconsistentWordsAreReported) {
  struct Case {
    const char* fen;
    Move word;
    const char* message;
    int searchError;
  };
  const Case cases[] = {
      // A white pawn promoting to a black rook, and a black one to a white queen.
      {"4k3/1P6/8/8/8/8/8/4K3 w - -", MakeMoveWord(49, 57, WPAWN, 0, BROOK),
       "Error(promotion): Special _ not recognized.\n", 1},
      {"4k3/8/8/8/8/8/1p6/4K3 b - -", MakeMoveWord(9, 1, BPAWN, 0, WQUEEN),
       "Error(promotion): Special2 7 not recognized.\n", 1},
      // Capturing a code no piece has.
      {"4k3/8/8/8/8/8/8/R3K3 w - -", MakeMoveWord(7, 63, WROOK, 4, 0),
       "Error (not sure what happened2. piece=4)\n#Move: (6)a1a8(4), special=0\n", 0},
  };
  for (const Case& c : cases) {
    Board b = FromFen(c.fen);
    Move m = c.word;
    Thread().searchError = 0;
    EXPECT_EQ(CaptureOutput([&] { MakeMove(m, b); }), c.message);
    EXPECT_EQ(Thread().searchError, c.searchError) << c.message;
  }
}

// Chess960 castling made and unmade: the king staying on its square, king
// and rook swapping squares, a rook passing the king. The board is exact
// after making (placement, key, material, rights) and bit for bit as before
// after unmaking; the moving side's rights end, the other side's stay.
TEST(MakeMove, Chess960CastlingMakesAndUnmakesExactly) {
  struct Case {
    const char* fen;
    bool kingSide;
    const char* after;  // placement after castling
  };
  const Case cases[] = {
      {"1r2k1r1/pp1ppppp/8/2p5/8/8/PPPPP1PP/RK3R2 w FAgb -", false, "1r2k1r1/pp1ppppp/8/2p5/8/8/PPPPP1PP/2KR1R2"},
      {"1r2k1r1/pp1ppppp/8/2p5/8/8/PPPPP1PP/RK3R2 w FAgb -", true, "1r2k1r1/pp1ppppp/8/2p5/8/8/PPPPP1PP/R4RK1"},
      {"rk3rb1/ppp1pppp/8/3p4/8/8/PPPPPPPP/2BR1KRQ w GDfa -", true, "rk3rb1/ppp1pppp/8/3p4/8/8/PPPPPPPP/2BR1RKQ"},
      {"1rk4r/pppp1ppp/8/4p3/8/8/PPPPPPPP/1RK4R b KQkq -", false, "2kr3r/pppp1ppp/8/4p3/8/8/PPPPPPPP/1RK4R"},
      {"bqnb2kr/pp3ppp/3ppn2/2p5/8/P2P4/NPP1P1PP/BQ1BNRKR b HFh -", true,
       "bqnb1rk1/pp3ppp/3ppn2/2p5/8/P2P4/NPP1P1PP/BQ1BNRKR"},
  };
  for (const Case& c : cases) {
    Board b = FromFen(c.fen);
    b.gamePly = 3;
    ASSERT_EQ(b.chess960, 1) << c.fen;
    const Board before = b;
    Move m = FindCastling(b, c.kingSide);
    ASSERT_NE(m, 0u) << c.fen;
    const Move generated = m;
    ASSERT_EQ(MakeMove(m, b), 1);
    char fen[FEN_SIZE];
    WriteFen(b, fen);
    EXPECT_EQ(std::string(fen).substr(0, std::string(fen).find(' ')), c.after) << c.fen;
    EXPECT_TRUE(PlacementMatchesItsFen(b)) << c.fen;
    EXPECT_EQ(b.hashkey, ComputeHashKey(b)) << c.fen;
    EXPECT_EQ(b.material, MaterialOf(b)) << c.fen;
    EXPECT_EQ(b.castleStat & 15, (before.castleStat & 15) & (before.onMove == WHITE ? 12 : 3)) << c.fen;
    EXPECT_EQ(Thread().gameHistory[3].move, generated);
    ASSERT_EQ(UnmakeMove(m, b), 1);
    EXPECT_TRUE(SameBoard(b, before)) << c.fen;
    EXPECT_EQ(m, generated);
  }
}
