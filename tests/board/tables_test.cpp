/*
 * Checks the precomputed bitboard tables against small independent computations. Square 0 is h1
 * and maps to the top bit of setMask. The rank, file and two diagonal lookups each take the
 * occupancy in their own bit layout, which LayoutsOf builds square by square; they are checked
 * against a plain ray walker, and the magic lookups on the plain occupancy are then checked
 * against them. Knight, king, direction, between and ray tables, the 16-bit scan table and the
 * evaluation masks are checked at chosen squares.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "board/tables.h"

namespace {

// Same numbering as the board: h1 is 0, a1 is 7, e1 is 3 and h8 is 56.
int Sq(const char* name) { return (name[1] - '1') * 8 + ('h' - name[0]); }

// ORs together the setMask bits of the named squares.
u64 Squares(std::initializer_list<const char*> names) {
  u64 b = 0;
  for (const char* n : names) b |= setMask[Sq(n)];
  return b;
}

// Plain ray walker: squares a slider on s reaches along (dr, df) in both
// directions over a plain occupancy.
u64 SlowLine(int s, u64 occupied, int dr, int df) {
  u64 attacks = 0;
  for (int way = -1; way <= 1; way += 2) {
    // r is the rank index and f the file index, with f 0 on the h file, so df 1 steps toward the a
    // file. Each ray includes the first occupied square it meets and stops there. For example,
    // (1,-1) from a1 (7) first reaches rank 1, file 6, which is b2 (14).
    int r = s / 8 + way * dr, f = s % 8 + way * df;
    while (r >= 0 && r < 8 && f >= 0 && f < 8) {
      int t = r * 8 + f;
      attacks |= setMask[t];
      if (occupied & setMask[t]) break;
      r += way * dr;
      f += way * df;
    }
  }
  return attacks;
}

struct Layouts {
  u64 plain, l90, a1h8, h1a8;
};

// The plain layout is the occupancy itself; the other three are built by ORing in each occupied
// square's mask in that layout.
Layouts LayoutsOf(u64 occupied) {
  Layouts l{occupied, 0, 0, 0};
  for (int s = 0; s < 64; s++)
    if (occupied & setMask[s]) {
      l.l90 |= setMaskL90[s];
      l.a1h8 |= setMaskA1H8[s];
      l.h1a8 |= setMaskH1A8[s];
    }
  return l;
}

}  // namespace

TEST(Tables, RotatedMasksAndShiftsAtTheCorners) {
  // Square 0 (h1) is the most significant bit and square 63 (a8) the least.
  EXPECT_EQ(setMask[0], 1ull << 63);
  EXPECT_EQ(setMask[63], 1ull);
  EXPECT_EQ(setMaskA1H8[Sq("a1")], 1ull << 28);
  EXPECT_EQ(setMaskA1H8[Sq("h8")], 1ull << 35);
  EXPECT_EQ(setMaskH1A8[Sq("h1")], 1ull << 35);
  EXPECT_EQ(setMaskH1A8[Sq("a8")], 1ull << 28);
  EXPECT_EQ(setMaskL90[Sq("a1")], 1ull << 0);
  EXPECT_EQ(setMaskL90[Sq("h8")], 1ull << 63);
  EXPECT_EQ(diagShiftA1H8[Sq("a1")], 28);
  EXPECT_EQ(diagShiftA1H8[Sq("h1")], 63);
  EXPECT_EQ(diagShiftH1A8[Sq("a1")], 63);
  EXPECT_EQ(diagShiftH1A8[Sq("h1")], 28);
  EXPECT_EQ(rankShift[Sq("e1")], 56);
  EXPECT_EQ(fileShift[Sq("e1")], 32);
}

TEST(Tables, EachRotatedLayoutIsAPermutationOfTheSquares) {
  u64 l90 = 0, a1h8 = 0, h1a8 = 0;
  for (int s = 0; s < 64; s++) {
    // One bit per square plus a union covering all 64 bits means no two squares share a bit in the
    // A1H8 layout; for the other two layouts only the full union is checked.
    EXPECT_EQ(__builtin_popcountll(setMaskA1H8[s]), 1);
    l90 |= setMaskL90[s];
    a1h8 |= setMaskA1H8[s];
    h1a8 |= setMaskH1A8[s];
  }
  EXPECT_EQ(l90, ~0ull);
  EXPECT_EQ(a1h8, ~0ull);
  EXPECT_EQ(h1a8, ~0ull);
}

TEST(Tables, SlidingLookupsAgreeWithARayWalker) {
  std::mt19937_64 rng(12345);
  for (int trial = 0; trial < 400; trial++) {
    // ANDing two draws leaves roughly a quarter of the squares occupied; every fourth trial ORs in
    // a third draw for a denser board.
    u64 occupied = rng() & rng();
    if (trial % 4 == 0) occupied |= rng();
    Layouts l = LayoutsOf(occupied);
    for (int s = 0; s < 64; s++) {
      // Rank steps are (0,1) and file steps (1,0); under this numbering (1,-1) runs along a1-h8
      // and (1,1) along h1-a8.
      ASSERT_EQ(RankAttacksOf(s, l.plain), SlowLine(s, occupied, 0, 1)) << s;
      ASSERT_EQ(FileAttacksOf(s, l.l90), SlowLine(s, occupied, 1, 0)) << s;
      ASSERT_EQ(DiagA1H8AttacksOf(s, l.a1h8), SlowLine(s, occupied, 1, -1)) << s;
      ASSERT_EQ(DiagH1A8AttacksOf(s, l.h1a8), SlowLine(s, occupied, 1, 1)) << s;
    }
  }
}

// The magic lookups answer what the rotated-layout lookups answer, on every
// square: for every occupancy of the rook's and of the bishop's mask, alone
// and with random pieces elsewhere (the lines' end squares among them), and
// for random occupancies of the whole board, sparse and dense.
TEST(Tables, MagicLookupsAgreeWithTheRotatedLookups) {
  // Both kinds of lookup get the same occupancy, the rotated ones each in their own layout; the
  // message gives the square and occupancy of the first mismatch.
  auto check = [](int s, u64 occupied) {
    const Layouts l = LayoutsOf(occupied);
    const u64 rotatedRook = RankAttacksOf(s, l.plain) | FileAttacksOf(s, l.l90);
    const u64 rotatedBishop = DiagA1H8AttacksOf(s, l.a1h8) | DiagH1A8AttacksOf(s, l.h1a8);
    ASSERT_EQ(RookAttacks(s, occupied), rotatedRook) << s << " " << occupied;
    ASSERT_EQ(BishopAttacks(s, occupied), rotatedBishop) << s << " " << occupied;
  };
  std::mt19937_64 rng(2026);
  int checked = 0;
  for (int s = 0; s < 64; s++) {
    // For each mask, every subset is visited: (subset - mask) & mask steps through the subsets of
    // mask and returns to 0 after the last one, which ends the do-while after the empty subset was
    // checked first.
    for (const u64 mask : {rookMagics[s].mask, bishopMagics[s].mask}) {
      u64 subset = 0;
      do {
        check(s, subset);
        // Random pieces outside the mask must not change either answer.
        check(s, subset | (rng() & ~mask));
        checked += 2;
        subset = (subset - mask) & mask;
      } while (subset);
    }
    // trial % 3 chooses a denser board (OR), a sparser one (AND) or the plain AND of two draws.
    for (int trial = 0; trial < 2000; trial++) {
      u64 occupied = rng() & rng();
      if (trial % 3 == 0) occupied |= rng();
      if (trial % 3 == 1) occupied &= rng();
      check(s, occupied);
      checked++;
    }
    // ASSERT inside the lambda only leaves the lambda, so the loop checks after each square and
    // stops once a check has failed.
    if (testing::Test::HasFatalFailure()) return;
  }
  // 4096 rook occupancies on a corner, 32 bishop ones; more inside.
  EXPECT_GT(checked, 64 * 2000 + 4 * 2 * 4096);
}

TEST(Tables, SlidingExamples) {
  Layouts l = LayoutsOf(Squares({"e1", "b1"}));
  // The blocker on b1 is included, and a1 beyond it is not.
  EXPECT_EQ(RankAttacksOf(Sq("e1"), l.plain), Squares({"b1", "c1", "d1", "f1", "g1", "h1"}));
  Layouts rook = LayoutsOf(Squares({"a1"}));
  // A rook alone on a1 reaches 7 squares on its rank and 7 on its file.
  EXPECT_EQ(__builtin_popcountll(RankAttacksOf(Sq("a1"), rook.plain) | FileAttacksOf(Sq("a1"), rook.l90)), 14);
  Layouts bishop = LayoutsOf(Squares({"h1"}));
  EXPECT_EQ(DiagA1H8AttacksOf(Sq("h1"), bishop.a1h8) | DiagH1A8AttacksOf(Sq("h1"), bishop.h1a8),
            Squares({"g2", "f3", "e4", "d5", "c6", "b7", "a8"}));
}

TEST(Tables, KnightAndKingTables) {
  EXPECT_EQ(knightAttacks[Sq("a1")], Squares({"b3", "c2"}));
  EXPECT_EQ(__builtin_popcountll(knightAttacks[Sq("e4")]), 8);
  EXPECT_EQ(knightAttacks[Sq("h8")], Squares({"g6", "f7"}));
  // A king in the corner reaches only three squares.
  EXPECT_EQ(kingAttacks[Sq("h1")], Squares({"g1", "g2", "h2"}));
  EXPECT_EQ(__builtin_popcountll(kingAttacks[Sq("d5")]), 8);
}

TEST(Tables, DirectionBetweenAndRays) {
  // direction gives the step in square numbers from the first square toward the second. For e1 (3)
  // to a5 (39) the difference is 36 = 4 × 9, so the step is 9. It is 0 when no line joins the
  // squares or they are equal.
  EXPECT_EQ(direction[Sq("e1")][Sq("e8")], 8);
  EXPECT_EQ(direction[Sq("e8")][Sq("e1")], -8);
  EXPECT_EQ(direction[Sq("e1")][Sq("a5")], 9);
  EXPECT_EQ(direction[Sq("e1")][Sq("h4")], 7);
  EXPECT_EQ(direction[Sq("e1")][Sq("a1")], 1);
  EXPECT_EQ(direction[Sq("e1")][Sq("f3")], 0);
  EXPECT_EQ(direction[Sq("e1")][Sq("e1")], 0);
  // A rank step must never wrap onto the next rank.
  EXPECT_EQ(direction[Sq("a1")][Sq("h2")], 0);
  // between excludes both end squares, so adjacent squares or squares on no line give an empty
  // set.
  EXPECT_EQ(between[Sq("e1")][Sq("e8")], Squares({"e2", "e3", "e4", "e5", "e6", "e7"}));
  EXPECT_EQ(between[Sq("e1")][Sq("e2")], 0u);
  EXPECT_EQ(between[Sq("e1")][Sq("f3")], 0u);
  EXPECT_EQ(between[Sq("h1")][Sq("a8")], Squares({"g2", "f3", "e4", "d5", "c6", "b7"}));
  // diagonalRays[d][s] runs from s to the board edge without s itself: index 0 goes toward h1, 1
  // toward a1, 2 toward h8 and 3 toward a8. A square already on the edge in that direction, as a4
  // is for index 3, gets nothing.
  EXPECT_EQ(diagonalRays[0][Sq("a8")], Squares({"b7", "c6", "d5", "e4", "f3", "g2", "h1"}));
  EXPECT_EQ(diagonalRays[3][Sq("h1")], Squares({"g2", "f3", "e4", "d5", "c6", "b7", "a8"}));
  EXPECT_EQ(diagonalRays[1][Sq("h8")], Squares({"g7", "f6", "e5", "d4", "c3", "b2", "a1"}));
  EXPECT_EQ(diagonalRays[2][Sq("a1")], Squares({"b2", "c3", "d4", "e5", "f6", "g7", "h8"}));
  EXPECT_EQ(diagonalRays[3][Sq("a4")], 0u);
}

TEST(Tables, BitScanTableAndFirstSquare) {
  // firstOne16 gives the position of the lowest set bit counted down from bit 15, or 16 when no
  // bit is set; 0x0C00 has bits 11 and 10, so the answer is 15 - 10 = 5.
  EXPECT_EQ(firstOne16[0x8000], 0);
  EXPECT_EQ(firstOne16[1], 15);
  EXPECT_EQ(firstOne16[0], 16);
  EXPECT_EQ(firstOne16[0x0C00], 5);
  // The bit scan agrees with the chunk walk over firstOne16.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 2000; i++) {
    // Shifting by a random amount gives numbers of every size, so the lowest set bit lands in each
    // of the four chunks.
    u64 b = rng() >> (rng() % 64);
    if (!b) continue;
    int expected = -1;
    // Chunks are scanned from the least significant, so the expected value is the square of the
    // lowest set bit, which is the highest-numbered square present. For b = 1 this gives 63 - 0 -
    // (15 - 15) = 63.
    for (int k = 0; k < 4; k++) {
      unsigned chunk = (unsigned)((b >> (16 * k)) & 0xFFFF);
      if (chunk) {
        expected = 63 - 16 * k - (15 - firstOne16[chunk]);
        break;
      }
    }
    ASSERT_EQ(FirstSquare(b), expected);
  }
}

TEST(Tables, EvaluationMasks) {
  // File index 0 is the h file.
  EXPECT_EQ(fileMask[0], Squares({"h1", "h2", "h3", "h4", "h5", "h6", "h7", "h8"}));
  EXPECT_EQ(ranksAbove[7], 0u);
  EXPECT_EQ(ranksBelow[0], 0u);
  EXPECT_EQ(ranksAbove[6], Squares({"a8", "b8", "c8", "d8", "e8", "f8", "g8", "h8"}));
  EXPECT_EQ(ranksBelow[1], Squares({"a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1"}));
  // Rank index 3 is the fourth rank, so four ranks of eight squares lie above it.
  EXPECT_EQ(__builtin_popcountll(ranksAbove[3]), 32);
}
