/*
 * Tests the two move readers. ParseUserMove plays a coordinate or castling text on the shared
 * mainBoard. ParseSanMove turns algebraic text into coordinate text on a board of its own. Each
 * ParseUserMove case first resets global state through SetPosition, then looks at the hash key,
 * the ply count, bookLine and the game history to tell a played move from a refused one.
 * ParseSanMove answers, printed errors included, are compared as one string that San builds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/fen.h"
#include "capture.h"
#include "base/state.h"
#include "search/engine.h"
#include "moves/movetext.h"
#include "moves/parsemove.h"

namespace {

void SetPosition(const char* fen) {
  ReadFen(fen, mainBoard);
  // Starting at ply 4 puts a played move in gameHistory[4] and leaves gamePly at 5, which the
  // cases below check.
  mainBoard.gamePly = 4;
  // Both globals are cleared so that one case's irreversible ply or recorded text never reaches
  // the next case.
  Thread().lastIrreversiblePly = 0;
  bookLine[0] = 0;
}

std::string San(const char* fen, const char* text) {
  Board b{};
  ReadFen(fen, b);
  char result[8];
  // Printed diagnostics come before the result, so a bad square reads as "Error parsing Sqto:
  // z9\nNONE". The eight-byte result holds answers such as "e7e8q", "MULT" or "NONE".
  std::string out = CaptureOutput([&] { ParseSanMove(text, b, result); });
  return out + result;
}

// Only the first four FEN fields are given; ReadFen fills in the rest.
const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

}  // namespace

TEST(ParseUserMove, FoundAndRefused) {
  struct Case {
    const char* fen;
    const char* text;
    int found;
  } cases[] = {
      {kStart, "e2e4", 1},
      {kStart, "e2e5", 0},
      {kStart, "e2", 0},
      {kStart, "z2e4", 0},
      {kStart, "e9e4", 0},
      {"4k3/4P3/8/8/8/8/8/K7 w - -", "e7e8q", 0},  // e8 is taken by the king
      {"3k4/4P3/8/8/8/8/8/K7 w - -", "e7e8q", 1},
      {"3k4/4P3/8/8/8/8/8/K7 w - -", "e7e8n", 1},
      {"3k4/4P3/8/8/8/8/8/K7 w - -", "e7e8", 0},
      {"3k4/4P3/8/8/8/8/8/K7 w - -", "e7e8Q", 0},
      {"4k3/8/8/8/8/8/8/4K2R w K -", "e1g1", 1},
      {"4k3/8/8/8/8/8/8/4K2R w - -", "e1g1", 0},
      {"r3k3/8/8/8/8/8/8/4K3 b q -", "e8c8", 1},
      {"4k3/8/8/8/8/8/3p4/4K3 b - -", "d2d1r", 1},
  };
  for (const auto& c : cases) {
    SetPosition(c.fen);
    u64 before = mainBoard.hashkey;
    EXPECT_EQ(ParseUserMove(c.text), c.found) << c.fen << " " << c.text;
    // ParseUserMove returns 1 for a played move. A played move must change the hash and advance
    // the ply. A refused one must leave both the hash and bookLine untouched.
    if (c.found) {
      EXPECT_NE(mainBoard.hashkey, before);
      EXPECT_EQ(mainBoard.gamePly, 5);
    } else {
      EXPECT_EQ(mainBoard.hashkey, before);
      EXPECT_STREQ(bookLine, "");
    }
  }
}

// Castling as each notation reads it; a refused text leaves the board. The
// king taking its own rook is castling in Chess960 (the UCI option or the
// xboard variant on, or a board castling as Chess960), never in standard
// chess; UCI's Chess960 takes no king step for castling.
TEST(ParseUserMove, CastlingInEachNotation) {
  const char* const standard = "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -";
  const char* const chess960 = "1r2k1r1/pp1ppppp/8/2p5/8/8/PPPPP1PP/RK3R2 w FAgb -";
  struct Case {
    const char* fen;
    int notation;
    const char* text;
    int castles;  // 1: castles, 0: refused, -1: another move
  } cases[] = {
      {standard, CASTLING_KING_STEP, "e1g1", 1},
      {standard, CASTLING_KING_STEP, "e1h1", 0},
      {standard, CASTLING_KING_STEP, "O-O", 1},
      {standard, CASTLING_KING_TAKES_ROOK, "e1h1", 1},
      {standard, CASTLING_KING_TAKES_ROOK, "e1g1", 0},
      {standard, CASTLING_OO, "O-O", 1},
      {standard, CASTLING_OO, "0-0", 1},
      {standard, CASTLING_OO, "O-O-O", 0},  // not legal here
      {standard, CASTLING_OO, "e1h1", 1},
      {chess960, CASTLING_KING_STEP, "b1a1", 1},
      {chess960, CASTLING_KING_STEP, "b1f1", 1},
      {chess960, CASTLING_KING_STEP, "b1c1", -1},  // the king's step
      {chess960, CASTLING_KING_TAKES_ROOK, "b1a1", 1},
      {chess960, CASTLING_KING_TAKES_ROOK, "b1b2", 0},
      {chess960, CASTLING_OO, "O-O-O", 1},
      {chess960, CASTLING_OO, "O-O", 1},
      {chess960, CASTLING_OO, "O-O-", 0},
  };
  for (const auto& c : cases) {
    SetPosition(c.fen);
    // The notation is a global. It is put back to the king step right after parsing and before any
    // check, so a failed expectation cannot leave later cases or tests reading another notation.
    castlingText = c.notation;
    const Board before = mainBoard;
    const int found = ParseUserMove(c.text);
    castlingText = CASTLING_KING_STEP;
    EXPECT_EQ(found, c.castles != 0) << c.fen << " " << c.text;
    if (found) {
      // The special bits of the move stored at ply 4 tell castling apart from a plain king move.
      // An example is b1c1 in the Chess960 position, which is found but is not castling.
      const bool castled = (MoveSpecial(Thread().gameHistory[4].move) & (CASTLE_KINGSIDE | CASTLE_QUEENSIDE)) != 0;
      EXPECT_EQ(castled, c.castles == 1) << c.fen << " " << c.text;
    } else {
      // A byte-for-byte compare of the whole Board, so a refused text may touch no field at all.
      EXPECT_EQ(memcmp(&mainBoard, &before, sizeof(Board)), 0) << c.fen << " " << c.text;
    }
  }
}

TEST(ParseUserMove, PromotionPieceAndBookLine) {
  SetPosition("3k4/4P3/8/8/8/8/8/K7 w - -");
  ASSERT_EQ(ParseUserMove("e7e8q"), 1);
  // The promoted piece must be a white queen, and the text must be recorded as typed.
  EXPECT_EQ(mainBoard.mailbox[59], WQUEEN);
  EXPECT_STREQ(bookLine, "e7e8q");
}

TEST(ParseUserMove, IrreversiblePly) {
  SetPosition(kStart);
  ASSERT_EQ(ParseUserMove("g1f3"), 1);
  // A knight move is reversible and leaves the mark at 0. The pawn move and the capture each move
  // it to the current ply.
  EXPECT_EQ(Thread().lastIrreversiblePly, 0);
  ASSERT_EQ(ParseUserMove("e7e5"), 1);
  EXPECT_EQ(Thread().lastIrreversiblePly, mainBoard.gamePly);
  ASSERT_EQ(ParseUserMove("f3e5"), 1);  // capture
  EXPECT_EQ(Thread().lastIrreversiblePly, mainBoard.gamePly);
  EXPECT_STREQ(bookLine, "g1f3e7e5f3e5");
}

TEST(ParseUserMove, FullBookLineDropsTheTextButPlays) {
  SetPosition(kStart);
  // bookLine is filled close to its end, so appending "e2e4" would not fit. The text is dropped,
  // the length stays 4086, and the move is still played, which hands the move to Black.
  memset(bookLine, 'x', 4086);
  bookLine[4086] = 0;
  ASSERT_EQ(ParseUserMove("e2e4"), 1);
  EXPECT_EQ(strlen(bookLine), 4086u);
  EXPECT_EQ(mainBoard.onMove, BLACK);
  // Emptied again so later tests start with no book line.
  bookLine[0] = 0;
}

TEST(ParseSanMove, Translations) {
  struct Case {
    const char* fen;
    const char* text;
    const char* expected;
  } cases[] = {
      {kStart, "Nf3", "g1f3"},
      {kStart, "e4", "e2e4"},
      {kStart, "Nd2", "NONE"},  // the d2 pawn stands there
      {"4k3/8/8/8/8/8/8/1N2KN2 w - -", "Nd2", "MULT"},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - -", "Nbd2", "b1d2"},
      {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - -", "exd5", "e4d5"},
      {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - -", "cxd5", "c4d5"},
      {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - -", "xd5", "MULT"},
      {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq -", "Qh4+", "d8h4"},
      {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq -", "Qh4#", "d8h4"},
      {"4k3/8/8/8/8/8/8/4K3 b - -", "O-O-O", "e8c8"},  // written without looking at the moves
      {"4k3/8/8/8/8/8/8/4K3 w - -", "O-O", "e1g1"},
      {"3k4/4P3/8/8/8/8/8/K7 w - -", "e8=Q", "e7e8q"},
      {"3k4/4P3/8/8/8/8/8/K7 w - -", "e8=N+", "e7e8n"},
      {"3k4/4P3/8/8/8/8/8/K7 w - -", "e8", "MULT"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - -", "Ra3", "MULT"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - -", "R1a3", "a1a3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - -", "R5xa3", "a5a3"},
      {"4k3/8/8/8/8/8/8/4K3 w - -", "Kd1", "e1d1"},
      {kStart, "Nz9", "Error parsing Sqto: z9\nNONE"},
      {kStart, "", "Error parsing Sqto: ??\nNONE"},
      {kStart, "Q", "Error parsing Sqto: ?Q\nNONE"},
  };
  for (const auto& c : cases) EXPECT_EQ(San(c.fen, c.text), c.expected) << c.fen << " " << c.text;
}
