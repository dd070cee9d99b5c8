// Coordinate move text and the debugging move printers.
// Moves layer: uses the base, board and moves layers.
#pragma once

#include "board/board.h"

extern const char pieceLetters[24];

// How castling moves are written and read. KING_STEP is standard chess's
// e1g1 (a castling other than standard chess's is written as the king
// taking its own rook, the one coordinate form it cannot be mistaken for);
// KING_TAKES_ROOK writes every castling as the king taking its own rook
// (e1h1), as UCI's Chess960 mode does; OO writes O-O and O-O-O, as xboard's
// Chess960 does. The rook squares are those of the game on mainBoard (they
// never change within a game).
enum CastlingText : int { CASTLING_KING_STEP = 0, CASTLING_KING_TAKES_ROOK = 1, CASTLING_OO = 2 };
extern int castlingText;
// A Chess960 game is on: castling is written in one of its forms.
inline bool PlayingChess960() { return castlingText != CASTLING_KING_STEP; }
// The start square of the rook a castling move of mainBoard's game moves.
int CastlingRookSquare(Move move);

// Writes at least 6 bytes: four square characters, promotion letter or 0, 0
// (or O-O, O-O-O).
void MoveToText(Move move, char* text);
void PrintMove(int mask, const Move& move);
void PrintMoveList(const Move* list);
