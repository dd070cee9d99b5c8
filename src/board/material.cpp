// Material and piece-square values kept as a running sum in the Board.
#include "board/material.h"

// Rank 7 of the drawing, the rank before promotion, gets 40, falling to 5 on rank 2; ranks 1 and 8
// are 0.
const int pawnDrawn[64] = {
     0,  0,  0,  0,  0,  0,  0,  0,
    40, 40, 40, 40, 40, 40, 40, 40,
    30, 30, 30, 30, 30, 30, 30, 30,
    20, 20, 20, 20, 20, 20, 20, 20,
    15, 15, 15, 15, 15, 15, 15, 15,
    10, 10, 10, 10, 10, 10, 10, 10,
     5,  5,  5,  5,  5,  5,  5,  5,
     0,  0,  0,  0,  0,  0,  0,  0,
};
// The -30 entries of the last drawn row are White's b1 and g1; e.g. a knight on g1 (s = 1, entry
// 62) is worth 300 - 30 = 270.
static const int knightDrawn[64] = {
    -10, -10, -10, -10, -10, -10, -10, -10,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -10,   0,   6,   6,   6,   6,   0, -10,
    -10,   0,   6,  12,  12,   6,   0, -10,
    -10,   0,   6,  12,  12,   6,   0, -10,
    -10,   0,   6,   6,   6,   6,   0, -10,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -10, -30, -10, -10, -10, -10, -30, -10,
};
static const int bishopDrawn[64] = {
    -10, -10, -10, -10, -10, -10, -10, -10,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -10,   0,   5,   5,   5,   5,   0, -10,
    -10,   0,   5,  10,  10,   5,   0, -10,
    -10,   0,   5,  10,  10,   5,   0, -10,
    -10,   0,   5,   5,   5,   5,   0, -10,
    -10,   0,   0,   0,   0,   0,   0, -10,
    -10, -10, -20, -10, -10, -20, -10, -10,
};

// Indexed by piece code; codes that are no piece and the kings keep the 0 set below.
int pieceSquareValue[32][64];

void InitPieceSquareValues() {
  for (auto& row : pieceSquareValue)
    for (int& v : row) v = 0;
  // Worked example: a White pawn on a7 (s = 55) reads entry 8, 40, for 140; a Black pawn on a2 (s
  // = 15) reads entry 15, also 40, for -140. The drawn tables are the same in each rank read left
  // to right or right to left, so entry s gives Black the rank mirror.
  for (int s = 0; s < 64; s++) {
    // White's table entry of s is 63 - s; Black's mirrors the ranks.
    const int white = 63 - s, black = s;
    pieceSquareValue[WPAWN][s] = PAWN_VALUE + pawnDrawn[white];
    pieceSquareValue[BPAWN][s] = -(PAWN_VALUE + pawnDrawn[black]);
    pieceSquareValue[WKNIGHT][s] = KNIGHT_VALUE + knightDrawn[white];
    pieceSquareValue[BKNIGHT][s] = -(KNIGHT_VALUE + knightDrawn[black]);
    pieceSquareValue[WBISHOP][s] = BISHOP_VALUE + bishopDrawn[white];
    pieceSquareValue[BBISHOP][s] = -(BISHOP_VALUE + bishopDrawn[black]);
    pieceSquareValue[WROOK][s] = ROOK_VALUE;
    pieceSquareValue[BROOK][s] = -ROOK_VALUE;
    pieceSquareValue[WQUEEN][s] = QUEEN_VALUE;
    pieceSquareValue[BQUEEN][s] = -QUEEN_VALUE;
  }
}

// A symmetric position such as the start position sums to 0, each White term cancelling its Black
// mirror.
int MaterialOf(const Board& b) {
  const struct {
    u64 pieces;
    int code;
  } kinds[] = {{b.wPawn, WPAWN},     {b.bPawn, BPAWN},     {b.wKnight, WKNIGHT}, {b.bKnight, BKNIGHT},
               {b.wBishop, WBISHOP}, {b.bBishop, BBISHOP}, {b.wRook, WROOK},     {b.bRook, BROOK},
               {b.wQueen, WQUEEN},   {b.bQueen, BQUEEN}};
  int sum = 0;
  // Each pass clears the lowest set bit, whose square FirstSquare gives, so each piece is counted
  // once.
  for (const auto& kind : kinds)
    for (u64 p = kind.pieces; p; p &= p - 1) sum += pieceSquareValue[kind.code][FirstSquare(p)];
  return sum;
}
