// Geometry and sliding-attack tables over the plain and rotated layouts.
#include "board/tables.h"

#include <cstdlib>

#include "board/hashkeys.h"
#include "board/material.h"

u64 setMask[64];
u64 setMaskL90[64];
u64 setMaskA1H8[64];
u64 setMaskH1A8[64];

int rankShift[64];
int fileShift[64];

// Start bit of each square's diagonal in the two diagonal layouts, laid out
// by square (row 0 is h1..a1). The diagonals of one direction are stored one
// after another from bit 63 down: diagonal k (0..14) starts at bit
// 63, 61, 58, 54, 49, 43, 36, 28, 21, 15, 10, 6, 3, 1, 0.
const int diagShiftA1H8[64] = {
    63, 61, 58, 54, 49, 43, 36, 28,
    61, 58, 54, 49, 43, 36, 28, 21,
    58, 54, 49, 43, 36, 28, 21, 15,
    54, 49, 43, 36, 28, 21, 15, 10,
    49, 43, 36, 28, 21, 15, 10,  6,
    43, 36, 28, 21, 15, 10,  6,  3,
    36, 28, 21, 15, 10,  6,  3,  1,
    28, 21, 15, 10,  6,  3,  1,  0,
};
const int diagShiftH1A8[64] = {
    28, 36, 43, 49, 54, 58, 61, 63,
    21, 28, 36, 43, 49, 54, 58, 61,
    15, 21, 28, 36, 43, 49, 54, 58,
    10, 15, 21, 28, 36, 43, 49, 54,
     6, 10, 15, 21, 28, 36, 43, 49,
     3,  6, 10, 15, 21, 28, 36, 43,
     1,  3,  6, 10, 15, 21, 28, 36,
     0,  1,  3,  6, 10, 15, 21, 28,
};

u64 rankAttacks[64][256];
u64 fileAttacks[64][256];
u64 diagA1H8Attacks[64][256];
u64 diagH1A8Attacks[64][256];

u64 knightAttacks[64];
u64 kingAttacks[64];

int direction[64][64];
u64 between[64][64];
u64 diagonalRays[4][64];

uint8_t firstOne16[65536];

u64 fileMask[8];
u64 ranksAbove[8];
u64 ranksBelow[8];

static int RankOf(int s) { return s >> 3; }
static int FileOf(int s) { return s & 7; }
static bool OnBoard(int rank, int file) { return rank >= 0 && rank < 8 && file >= 0 && file < 8; }
static int SquareAt(int rank, int file) { return rank * 8 + file; }
static int Sign(int x) { return (x > 0) - (x < 0); }

// Sliding attacks of square s along one line for the 8-bit pattern p of a
// layout: walk both ways (steps dr/df in rank and fileIndex), stop after the
// first square whose bit of the pattern window is set.
static u64 LineAttacks(int s, int pattern, int dr, int df, const u64* layoutMask, int shift) {
  u64 attacks = 0;
  for (int way = -1; way <= 1; way += 2) {
    int r = RankOf(s) + way * dr;
    int f = FileOf(s) + way * df;
    while (OnBoard(r, f)) {
      int t = SquareAt(r, f);
      attacks |= setMask[t];
      int spot = __builtin_ctzll(layoutMask[t]) - shift;
      if (spot >= 0 && spot < 8 && (pattern >> spot) & 1) break;
      r += way * dr;
      f += way * df;
    }
  }
  return attacks;
}

static void InitMasksAndShifts() {
  u64 bit = 1ull << 63;
  for (int s = 0; s < 64; s++, bit >>= 1) {
    setMask[s] = bit;
    rankShift[s] = (7 - RankOf(s)) * 8;
    fileShift[s] = (7 - FileOf(s)) * 8;
  }
}

static void InitPieceTables() {
  static const int knightSteps[8][2] = {{2, 1}, {2, -1}, {-2, 1}, {-2, -1},
                                        {1, 2}, {1, -2}, {-1, 2}, {-1, -2}};
  for (int s = 0; s < 64; s++) {
    knightAttacks[s] = 0;
    kingAttacks[s] = 0;
    for (const auto& step : knightSteps) {
      int r = RankOf(s) + step[0], f = FileOf(s) + step[1];
      if (OnBoard(r, f)) knightAttacks[s] |= setMask[SquareAt(r, f)];
    }
    for (int dr = -1; dr <= 1; dr++)
      for (int df = -1; df <= 1; df++) {
        int r = RankOf(s) + dr, f = FileOf(s) + df;
        if ((dr || df) && OnBoard(r, f)) kingAttacks[s] |= setMask[SquareAt(r, f)];
      }
    // Rays in square steps -9, -7, +7, +9: one rank down or up, and one file
    // toward h (fileIndex - 1) or toward a (fileIndex + 1).
    static const int raySteps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int k = 0; k < 4; k++) {
      diagonalRays[k][s] = 0;
      int r = RankOf(s) + raySteps[k][0], f = FileOf(s) + raySteps[k][1];
      while (OnBoard(r, f)) {
        diagonalRays[k][s] |= setMask[SquareAt(r, f)];
        r += raySteps[k][0];
        f += raySteps[k][1];
      }
    }
  }
}

static void InitSlidingTables() {
  for (int s = 0; s < 64; s++)
    for (int p = 0; p < 256; p++) rankAttacks[s][p] = LineAttacks(s, p, 0, 1, setMask, rankShift[s]);

  for (int s = 0; s < 64; s++) setMaskL90[s] = 1ull << ((7 - FileOf(s)) * 8 + RankOf(s));
  for (int s = 0; s < 64; s++)
    for (int p = 0; p < 256; p++)
      fileAttacks[s][p] = LineAttacks(s, p, 1, 0, setMaskL90, fileShift[s]);

  // a1-h8 diagonals: d = rank + fileIndex; bits rise with the rank.
  for (int s = 0; s < 64; s++) {
    int d = RankOf(s) + FileOf(s);
    setMaskA1H8[s] = 1ull << (diagShiftA1H8[s] + RankOf(s) - (d > 7 ? d - 7 : 0));
  }
  for (int s = 0; s < 64; s++)
    for (int p = 0; p < 256; p++)
      diagA1H8Attacks[s][p] = LineAttacks(s, p, 1, -1, setMaskA1H8, diagShiftA1H8[s]);

  // h1-a8 diagonals: e = rank + 7 - fileIndex; bits fall as the rank rises.
  for (int s = 0; s < 64; s++) {
    int e = RankOf(s) + 7 - FileOf(s);
    setMaskH1A8[s] = 1ull << (diagShiftH1A8[s] + (e < 7 ? e : 7) - RankOf(s));
  }
  for (int s = 0; s < 64; s++)
    for (int p = 0; p < 256; p++)
      diagH1A8Attacks[s][p] = LineAttacks(s, p, 1, 1, setMaskH1A8, diagShiftH1A8[s]);
}

// Magic numbers by square, found once by a random search over sparse
// numbers: each maps every occupancy of its square's mask to an index whose
// entry holds that occupancy's attacks (occupancies with the same attacks
// may share an index).
static const u64 bishopMagicNumbers[64] = {
    0x10102002004A1420ull, 0x24002220020A0044ull, 0x00024C0810D00080ull, 0x0111208244209200ull,
    0x01A0106010208844ull, 0x0810000026211008ull, 0x1030412401180820ull, 0x0028208200A02020ull,
    0x0002100222104020ull, 0x0078200112420300ull, 0x0040043050024000ull, 0x0004422044242000ull,
    0x5220200084040600ull, 0x10806206010C8110ull, 0x0802120884041610ull, 0x8040480808088100ull,
    0x0002244102023C20ull, 0x000284040488C410ull, 0x0040080830400020ull, 0x8004088100400400ull,
    0x28C0202018000104ull, 0x0000104430016804ull, 0x390C108805000800ull, 0x108C108864220810ull,
    0x0001411100020040ull, 0x007000C202208200ull, 0x1001011200410800ull, 0x8009010400060020ull,
    0x0000202020080080ull, 0x3004024900080208ull, 0x8114100D00068C00ull, 0x0142500480C10804ull,
    0x0000430000410840ull, 0x0002184002011001ull, 0x018041000200A200ull, 0x0000840005802000ull,
    0x0894080000220040ull, 0x0004020004102402ull, 0x0010048488012408ull, 0x4210103108218100ull,
    0x0188480080441001ull, 0x1000811422015040ull, 0x0200400608200400ull, 0x8481000820083280ull,
    0x4008048486004140ull, 0x002100A808090510ull, 0x1002000408220400ull, 0x0405810888880801ull,
    0x100442420A300200ull, 0x00080080B0082104ull, 0x0000044402400300ull, 0x0B0C040420882000ull,
    0x2840082040400100ull, 0x00080800C10A0008ull, 0x00000A08080500D4ull, 0x0000041010014101ull,
    0x4A49010080844050ull, 0x05B38205504080A1ull, 0x0C81042006001002ull, 0x000202104801060Aull,
    0x000404019C88D000ull, 0x0008180100201002ull, 0x8890041800404102ull, 0x2010200081044908ull,
};
static const u64 rookMagicNumbers[64] = {
    0x0100002404890942ull, 0xA010880201101094ull, 0x024100040008A251ull, 0x3012000904102002ull,
    0x006A004008201106ull, 0x092040100A002082ull, 0x0020804001002011ull, 0x0044B10480044021ull,
    0x1042006100840200ull, 0x1005800200010080ull, 0x120A00051008E200ull, 0x0002080011010500ull,
    0x0412811004880080ull, 0x0001084010200100ull, 0x8642400221048100ull, 0x0130400280092080ull,
    0x80104082450A0004ull, 0x0002000401420088ull, 0x941A001020040400ull, 0x80C0080005010010ull,
    0x608C100008008080ull, 0x0002004820820010ull, 0x2180500020024000ull, 0x0180002001D14000ull,
    0x4208006902000084ull, 0xA020880204002110ull, 0x00001020080104C0ull, 0x0824008008080040ull,
    0x0010008010800804ull, 0x0810801000802004ull, 0x000040010100208Cull, 0x2020804000800020ull,
    0x0001288200041041ull, 0x4001000100040200ull, 0x4A02008080040002ull, 0x0014040080080080ull,
    0x1830080080100082ull, 0x0010804200201200ull, 0x0903400280200081ull, 0x0040400080208000ull,
    0x0002020001009044ull, 0x0000440002500881ull, 0x8082080120104004ull, 0x0008008008040080ull,
    0x2010008010800800ull, 0x0010150020010240ull, 0x0010004000200040ull, 0x0C61050020800040ull,
    0x24C1002548830002ull, 0x3002000801040200ull, 0x0202808004001200ull, 0x0002000820060010ull,
    0x0020801000800800ull, 0xA200802000100081ull, 0x80A1002081004000ull, 0x0208800090400020ull,
    0x0200020081004824ull, 0x4200008200082104ull, 0x0E00020010880441ull, 0x11800401800A0800ull,
    0x0100100004200901ull, 0x0200220040800810ull, 0x0240044020001008ull, 0x2280001020400080ull,
};

SliderMagic bishopMagics[64];
SliderMagic rookMagics[64];
// One slice per square, 2^(bits of the mask) entries each.
static u64 bishopAttackTable[5248];
static u64 rookAttackTable[102400];

// The squares a slider on s reaches over a plain occupancy, walking each of
// its four steps (rank, fileIndex) until the first occupied square.
static u64 SliderWalk(int s, u64 occupied, const int (*steps)[2]) {
  u64 attacks = 0;
  for (int k = 0; k < 4; k++) {
    int r = RankOf(s) + steps[k][0], f = FileOf(s) + steps[k][1];
    while (OnBoard(r, f)) {
      attacks |= setMask[SquareAt(r, f)];
      if (occupied & setMask[SquareAt(r, f)]) break;
      r += steps[k][0];
      f += steps[k][1];
    }
  }
  return attacks;
}

// The mask leaves out each line's last square: a piece there never hides
// another square.
static u64 SliderMask(int s, const int (*steps)[2]) {
  u64 mask = 0;
  for (int k = 0; k < 4; k++) {
    int r = RankOf(s) + steps[k][0], f = FileOf(s) + steps[k][1];
    while (OnBoard(r + steps[k][0], f + steps[k][1])) {
      mask |= setMask[SquareAt(r, f)];
      r += steps[k][0];
      f += steps[k][1];
    }
  }
  return mask;
}

static void InitMagics(SliderMagic* magics, const u64* numbers, u64* table, const int (*steps)[2]) {
  u64* slice = table;
  for (int s = 0; s < 64; s++) {
    SliderMagic& m = magics[s];
    m.mask = SliderMask(s, steps);
    m.magic = numbers[s];
    m.shift = 64 - PopCount(m.mask);
    m.attacks = slice;
    // Every subset of the mask (the carry-rippler walk).
    u64 subset = 0;
    do {
      slice[(subset * m.magic) >> m.shift] = SliderWalk(s, subset, steps);
      subset = (subset - m.mask) & m.mask;
    } while (subset);
    slice += 1ull << (64 - m.shift);
  }
}

static void InitMagicTables() {
  static const int diagonalSteps[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  static const int straightSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  InitMagics(bishopMagics, bishopMagicNumbers, bishopAttackTable, diagonalSteps);
  InitMagics(rookMagics, rookMagicNumbers, rookAttackTable, straightSteps);
}

static void InitLineGeometry() {
  for (int a = 0; a < 64; a++)
    for (int b = 0; b < 64; b++) {
      int dr = RankOf(b) - RankOf(a), df = FileOf(b) - FileOf(a);
      bool onLine = (a != b) && (dr == 0 || df == 0 || std::abs(dr) == std::abs(df));
      direction[a][b] = onLine ? 8 * Sign(dr) + Sign(df) : 0;
    }
  for (int a = 0; a < 64; a++)
    for (int b = 0; b < 64; b++) {
      between[a][b] = 0;
      int d = direction[a][b];
      if (d == 0) continue;
      for (int t = a + d; t != b; t += d) between[a][b] |= setMask[t];
    }
}

static void InitScanAndEvalMasks() {
  firstOne16[0] = 16;
  for (int x = 1; x < 65536; x++) firstOne16[x] = (uint8_t)(15 - __builtin_ctz(x));
  for (int i = 0; i < 8; i++) {
    fileMask[i] = ranksAbove[i] = ranksBelow[i] = 0;
  }
  for (int s = 0; s < 64; s++) {
    fileMask[FileOf(s)] |= setMask[s];
    for (int r = 0; r < 8; r++) {
      if (RankOf(s) > r) ranksAbove[r] |= setMask[s];
      if (RankOf(s) < r) ranksBelow[r] |= setMask[s];
    }
  }
}

void InitTables() {
  InitMasksAndShifts();
  MakeHashKeys();
  InitPieceTables();
  InitSlidingTables();
  InitMagicTables();
  InitPieceSquareValues();
  InitLineGeometry();
  InitScanAndEvalMasks();
}
