/*
 * Checks the FEN reader and writer against the Board layout. Each text is read into a fresh board
 * and then either checked field by field or written back and compared with the text. A refused
 * text must leave every byte of the board as it was. The move counters and the Chess960 castling
 * fields (X-FEN and Shredder-FEN) have their own cases, and the two views of DisplayBoard are
 * matched line by line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/hashkeys.h"
#include "board/tables.h"
#include "capture.h"

namespace {

// Maps a square name to its index: 'h' - file makes h file 0, so a1 gives 7, e1 gives 0*8 + 3 = 3,
// e8 gives 7*8 + 3 = 59 and a8 gives 63.
int Sq(const char* name) { return (name[1] - '1') * 8 + ('h' - name[0]); }

// ReadFen prints its errors, so each read is captured and the printed text is returned for
// comparison; it is empty when nothing was printed.
std::string ReadAndCapture(const std::string& fen, Board& b) {
  return CaptureOutput([&] { ReadFen(fen.c_str(), b); });
}

}  // namespace

TEST(Fen, StartPositionFields) {
  Board b{};
  EXPECT_EQ(ReadAndCapture("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", b), "");
  // The four rights KQkq read as 15.
  EXPECT_EQ(b.castleStat, 15);
  EXPECT_EQ(b.onMove, WHITE);
  EXPECT_EQ(b.wKingSquare, 3);
  EXPECT_EQ(b.bKingSquare, 59);
  // Square 0 is h1, so the white h1 rook is the first mailbox entry and the black a8 rook the
  // last.
  EXPECT_EQ(b.mailbox[0], WROOK);
  EXPECT_EQ(b.mailbox[63], BROOK);
  // The mailbox has an entry past square 63, which reading leaves at 0; DisplayBoard shows it as
  // mb[64].
  EXPECT_EQ(b.mailbox[64], 0);
  // White's 16 pieces stand on squares 0 to 15, and since setMask[0] is the highest bit they fill
  // the top 16 bits.
  EXPECT_EQ(b.wPieces, 0xFFFF000000000000ull);
  EXPECT_EQ(b.bPieces, 0x000000000000FFFFull);
}

TEST(Fen, EmptyBoardAndGamePlyKept) {
  Board b{};
  // gamePly is set before the read to show that the reader leaves it alone.
  b.gamePly = 17;
  ReadAndCapture("8/8/8/8/8/8/8/8 w - -", b);
  EXPECT_EQ(b.gamePly, 17);
  // With no king on the board, both king squares hold NO_SQUARE.
  EXPECT_EQ(b.wKingSquare, NO_SQUARE);
  EXPECT_EQ(b.bKingSquare, NO_SQUARE);
  EXPECT_EQ(b.castleStat, 0);
  EXPECT_EQ(b.wPieces | b.bPieces, 0u);
  // Even the empty board's key agrees with a full recomputation.
  EXPECT_EQ(b.hashkey, ComputeHashKey(b));
}

TEST(Fen, EnPassantFieldAndRoundTrip) {
  Board b{};
  ReadAndCapture("4k3/8/8/3pP3/8/8/8/4K3 w - d6", b);
  EXPECT_EQ(b.castleStat, 192);
  char text[FEN_SIZE];
  WriteFen(b, text);
  EXPECT_STREQ(text, "4k3/8/8/3pP3/8/8/8/4K3 w - d6");
}

TEST(Fen, WriterRunsOfEmptySquares) {
  // An empty board, pieces in the corners, and runs of empty squares before, between and after
  // pieces on a rank must each write back as the very text that was read.
  const char* fens[] = {"8/8/8/8/8/8/8/8 w - -", "k7/7p/8/8/8/8/P7/7K b - -",
                        "1r4k1/8/8/8/8/8/8/K6R w - -"};
  for (const char* fen : fens) {
    Board b{};
    ReadAndCapture(fen, b);
    char text[FEN_SIZE];
    WriteFen(b, text);
    EXPECT_STREQ(text, fen);
  }
}

// One text with the messages it must print and whether ReadFen must return non-null.
struct FenErrorCase {
  const char* fen;
  const char* output;
  int read;  // 1: the text is a position (its operations aside)
};

// A text with an error in the position fields is refused whole: the board
// keeps the position it held, side to move and all.
TEST(Fen, ErrorMessagesAndRefusedTextsLeaveTheBoardAsItWas) {
  const FenErrorCase cases[] = {
      {"rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "Error(Bad FEN): not 8 per row\n", 0},
      {"4k3/8/8/3x4/8/8/8/4K3 w - -", "Error (Unknown FEN character x)\n", 0},
      // One fault is reported once, though every later row or character
      // shows it again.
      {"4k3/8/8/8/8/8/8/4K2RR w - -", "Error(Bad FEN): not 8 per row\nError(Bad FEN): more than 64 squares\n", 0},
      {"4k3/8/8/8/8/8/xyz5/4K3 w - -", "Error (Unknown FEN character z)\n", 0},
      {"4k3/8/8/8/8/8/8/4K3 W - -", "Error: Invalid FEN color(W)\n", 0},
      {"4k3/8/8/8/8/8/8/4K3 x KQkq -", "Error: Invalid FEN color(x)\n", 0},
      {"4k3/8/8/8/8/8/8/4K3", "Error: FEN text ends before the side to move\n", 0},
      {"4k3/8/8/8/8/8/8/4K3 w", "Error: FEN text ends before the castling field\n", 0},
      {"4k3/8/8/8/8/8/8/4K3 w -", "Error: FEN text ends before the en passant field\n", 0},
      {"", "Error: FEN text ends before the side to move\n", 0},
      {"k7/8/8/8/8/8/8/8/4K3 w - -", "Error(Bad FEN): more than 64 squares\n", 0},
      {"8/8/8/8/8/8/8/8/8/8/k7 w - -", "Error(Bad FEN): more than 64 squares\n", 0},
      {"4k3/8/8 w - -", "Error(Bad FEN): fewer than 64 squares\n", 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", 1},
  };
  for (const auto& c : cases) {
    Board b{};
    // Each case starts from a castling position with Black to move, so a partial write of pieces,
    // side or rights would show in the byte compare below.
    ReadAndCapture("r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", b);
    // No FEN field sets gamePly, so it must still be 17 after refused and accepted texts alike.
    b.gamePly = 17;
    const Board before = b;
    bool read = false;
    // ReadFen returns null for a refused text; its messages are captured for comparison.
    EXPECT_EQ(CaptureOutput([&] { read = ReadFen(c.fen, b) != nullptr; }), c.output) << c.fen;
    EXPECT_EQ(read, c.read == 1) << c.fen;
    // Only the last case is read, since its trailing move counters are no position field; the
    // board then has its king on e1, White to move and a key that agrees with ComputeHashKey.
    if (c.read) {
      EXPECT_EQ(b.wKingSquare, Sq("e1")) << c.fen;
      EXPECT_EQ(b.onMove, WHITE) << c.fen;
      EXPECT_EQ(b.hashkey, ComputeHashKey(b)) << c.fen;
    } else {
      EXPECT_EQ(memcmp(&b, &before, sizeof(Board)), 0) << c.fen;
    }
    EXPECT_EQ(b.gamePly, 17);
  }
}

// The reader takes the position fields and hands back what follows them.
TEST(Fen, ReturnsTheTextAfterThePosition) {
  struct Case {
    const char* fen;
    const char* rest;
  };
  // The rest begins after the whitespace that follows the en passant field. A text that ends there
  // gives an empty string, and one that ends before a position field gives null.
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "0 1"},
      {"4k3/8/8/8/8/8/8/4K3 w - e3 bm Kd2; id \"x\";", "bm Kd2; id \"x\";"},
      {"4k3/8/8/8/8/8/8/4K3 w - -", ""},
      {"4k3/8/8/8/8/8/8/4K3 w", nullptr},
  };
  for (const Case& c : cases) {
    Board b{};
    const char* rest = nullptr;
    CaptureOutput([&] { rest = ReadFen(c.fen, b); });
    if (c.rest) {
      EXPECT_STREQ(rest, c.rest) << c.fen;
    } else {
      EXPECT_EQ(rest, nullptr) << c.fen;
    }
  }
}

TEST(Fen, DisplayBothViews) {
  Board b{};
  ReadAndCapture("4k3/8/8/3pP3/8/8/8/4K3 w - d6", b);
  // Mode 1 prints from the bitboards, with castleStat and the key beside the second and third
  // rows; the key is formatted as upper-case hex to match that print.
  std::string bits = CaptureOutput([&] { DisplayBoard(b, 1); });
  char key[32];
  snprintf(key, sizeof key, "%llX", (unsigned long long)b.hashkey);
  std::string expected =
      "FEN: 4k3/8/8/3pP3/8/8/8/4K3 w - d6\n"
      "from bitboards:\n"
      "-- -- -- -- bK -- -- -- \n"
      "-- -- -- -- -- -- -- --    castleStat: 192\n"
      "-- -- -- -- -- -- -- --    hashkey: " + std::string(key) + "\n"
      "-- -- -- bP wP -- -- -- \n"
      "-- -- -- -- -- -- -- -- \n"
      "-- -- -- -- -- -- -- -- \n"
      "-- -- -- -- -- -- -- -- \n"
      "-- -- -- -- wK -- -- -- \n";
  EXPECT_EQ(bits, expected);
  // Mode 0 prints from the mailbox instead, with the entry past the last square shown beside its
  // first row.
  std::string mail = CaptureOutput([&] { DisplayBoard(b, 0); });
  EXPECT_NE(mail.find("via mailbox:\n-- -- -- -- bK -- -- --    mb[64]:0\n"), std::string::npos) << mail;
}

// The two counters at the end of a FEN: both numbers or nothing.
TEST(Fen, MoveCountersAreTwoNumbersOrNone) {
  struct Case {
    const char* text;
    int half, number;  // -1: not read
    const char* rest;
  };
  // Both numbers must be plain unsigned digits separated by whitespace. Trailing whitespace is
  // passed over, and whatever follows is handed back as the rest; a sign, a letter stuck to a
  // number or a missing second number refuses the text.
  const Case cases[] = {
      {"2 5", 2, 5, ""},
      {"0 1 bm e4;", 0, 1, "bm e4;"},
      {"99   150\t", 99, 150, ""},
      {"", -1, -1, nullptr},
      {"5", -1, -1, nullptr},
      {"- 1", -1, -1, nullptr},
      {"3 x", -1, -1, nullptr},
      {"-3 10", -1, -1, nullptr},
      {"12a 10", -1, -1, nullptr},
      {"1234567890 1", -1, -1, nullptr},  // more digits than an int takes
  };
  for (const Case& c : cases) {
    // The outputs start at -1, so the checks prove that a refused text writes neither number, not
    // even a half-move count it could have read.
    int half = -1, number = -1;
    const char* rest = ReadMoveCounters(c.text, &half, &number);
    EXPECT_EQ(half, c.half) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
    if (c.rest == nullptr) {
      EXPECT_EQ(rest, nullptr) << c.text;
    } else {
      ASSERT_NE(rest, nullptr) << c.text;
      EXPECT_STREQ(rest, c.rest) << c.text;
    }
  }
}

// Chess960 castling fields: X-FEN (KQkq the outermost rooks, a file letter
// another rook) and Shredder-FEN (the rook files) read alike, and the writer
// gives X-FEN back; standard positions keep KQkq.
TEST(Fen, Chess960CastlingFieldsReadAndWriteBack) {
  struct Case {
    const char* fen;
    const char* written;
    int rights;
    int chess960;
    int rooks[4];  // by right; -1 when that right is not given
  };
  // In castleStat, K, Q, k and q count 1, 2, 4 and 8 ("Qq" reads as 10). castleRook is indexed in
  // the same order: white king side, white queen side, black king side, black queen side. In GBea
  // the black king stands on c8, so e8 is an inner king-side rook and keeps its letter, while a8
  // is the outermost and is written q.
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha -", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       15, 0, {-1, -1, -1, -1}},
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9",
       "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KQkq -", 15, 1, {Sq("h1"), Sq("f1"), Sq("h8"), Sq("f8")}},
      // Inner rooks need their letters; the outer ones are K and Q.
      {"r1k1r2r/8/8/8/8/8/8/RR2K1RR w GBea -", "r1k1r2r/8/8/8/8/8/8/RR2K1RR w GBeq -", 15, 1,
       {Sq("g1"), Sq("b1"), Sq("e8"), Sq("a8")}},
      // Double Chess960: each side its own files; one side's rights only.
      {"1r2k1r1/pp1ppppp/8/2p5/8/8/PPPPP1PP/RK3R2 w FA -", "1r2k1r1/pp1ppppp/8/2p5/8/8/PPPPP1PP/RK3R2 w KQ -", 3, 1,
       {Sq("f1"), Sq("a1"), -1, -1}},
      // K and Q with the king on e1 and no rook on that side cannot be used:
      // they are dropped, in standard chess and in Chess960.
      {"4k3/8/8/8/8/8/8/4K3 w KQ -", "4k3/8/8/8/8/8/8/4K3 w - -", 0, 0, {-1, -1, -1, -1}},
      {"4k3/pppppppp/8/8/8/8/8/4K3 w K - 0 1", "4k3/pppppppp/8/8/8/8/8/4K3 w - -", 0, 0, {-1, -1, -1, -1}},
      {"r3k3/8/8/8/8/8/8/R3K3 w KQkq -", "r3k3/8/8/8/8/8/8/R3K3 w Qq -", 10, 0, {-1, -1, -1, -1}},
      {"r3k3/8/8/8/8/8/8/R5KR w KQk -", "r3k3/8/8/8/8/8/8/R5KR w KQ -", 3, 1, {Sq("h1"), Sq("a1"), -1, -1}},
  };
  for (const Case& c : cases) {
    Board b{};
    EXPECT_EQ(ReadAndCapture(c.fen, b), "") << c.fen;
    // Only the low four bits of castleStat are checked here.
    EXPECT_EQ(b.castleStat & 15, c.rights) << c.fen;
    EXPECT_EQ(b.chess960, c.chess960) << c.fen;
    for (int right = 0; right < 4; right++) {
      if (c.rooks[right] >= 0) {
        EXPECT_EQ(b.castleRook[right], c.rooks[right]) << c.fen << " right " << right;
      }
    }
    char text[FEN_SIZE];
    WriteFen(b, text);
    EXPECT_STREQ(text, c.written);
    Board again{};
    ReadAndCapture(text, again);
    // Reading the written X-FEN again gives a byte-identical board, so writing loses neither the
    // rook squares nor the chess960 flag.
    EXPECT_EQ(memcmp(&again, &b, sizeof(Board)), 0) << text;
  }
}

// A castling field that cannot be meant is refused whole, the board kept.
TEST(Fen, Chess960CastlingFieldErrorsLeaveTheBoardAsItWas) {
  // The cases are a letter naming no rook of that colour on its back rank, a king off its back
  // rank, three rights for one colour, and two rights on the same side of the king.
  const char* const cases[][2] = {
      {"4k3/8/8/8/8/8/8/4K3 w H -", "Error(Bad FEN): castling right H names no white rook on the back rank\n"},
      {"4k3/8/8/8/8/8/8/R3K2R w C -", "Error(Bad FEN): castling right C names no white rook on the back rank\n"},
      {"r3k3/8/8/8/8/8/8/4K3 w h -", "Error(Bad FEN): castling right h names no black rook on the back rank\n"},
      {"4k3/8/8/8/8/8/8/5K1R w E -", "Error(Bad FEN): castling right E names no white rook on the back rank\n"},
      {"4k3/8/8/8/8/8/8/6K1 w K -", "Error(Bad FEN): castling right K names no white rook on the back rank\n"},
      {"r3k2r/8/8/8/8/8/4K3/R6R w KQ -", "Error(Bad FEN): castling right K with the king off its back rank\n"},
      {"r3k2r/8/8/8/8/8/8/RR2K2R w KQB -", "Error(Bad FEN): more than two castling rights for White\n"},
      {"r3k2r/8/8/8/8/8/8/R3K1RR w HG -", "Error(Bad FEN): two castling rights G on one side\n"},
  };
  for (const auto& c : cases) {
    Board b{};
    // Each case starts from the same position as the other error test, so the byte compare shows
    // that nothing changed.
    ReadAndCapture("r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", b);
    const Board before = b;
    bool read = true;
    EXPECT_EQ(CaptureOutput([&] { read = ReadFen(c[0], b) != nullptr; }), c[1]) << c[0];
    EXPECT_FALSE(read) << c[0];
    EXPECT_EQ(memcmp(&b, &before, sizeof(Board)), 0) << c[0];
  }
}
