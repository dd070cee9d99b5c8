// Incremental make and unmake of a move.
// Moves layer: uses the base, board and moves layers.
#pragma once

#include "board/board.h"

// Make and unmake report an inconsistent board in Thread().searchError.
int MakeMove(Move& move, Board& board);
int UnmakeMove(Move& move, Board& board);
// Builds the tables that make and unmake derive from the hash keys, which
// are otherwise built on the first move: before threads that make moves
// alongside each other start.
void BuildMoveTables();

// The key of the position after move, without making it, for loading its
// table entry early: exact for moves of one piece (captures and double
// steps included); castling, en passant and promotions leave out the terms
// of their second piece, and castling rights are reckoned as in standard
// chess (on a Chess960 board a move onto or off a castling rook's square may
// miss them).
u64 KeyAfterMove(const Board& board, Move move);
