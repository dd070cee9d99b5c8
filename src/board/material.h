// Material and piece-square values of pawns, knights, bishops, rooks and
// queens, kept as one running sum in the Board by FEN reading and by make
// and unmake. The kings' terms depend on the stage of the game and are left
// to the evaluation.
// Board layer: uses the base and the board layer only.
#pragma once

#include "board/board.h"

constexpr int PAWN_VALUE = 100;
constexpr int KNIGHT_VALUE = 300;
constexpr int BISHOP_VALUE = 330;
constexpr int ROOK_VALUE = 500;
constexpr int QUEEN_VALUE = 900;

// Piece-square tables as drawn: rank 8 first, each rank from the a-file to
// the h-file. Square s (h1 = 0, a8 = 63) is entry 63 - s of a drawn table.
extern const int pawnDrawn[64];

// The value of a piece code on a square from White's side: positive for
// White's pieces, negative for Black's, 0 for kings and codes of no piece.
extern int pieceSquareValue[32][64];

// Fills pieceSquareValue; part of InitTables.
void InitPieceSquareValues();

// The running sum of a board computed from its bitboards.
int MaterialOf(const Board& board);
