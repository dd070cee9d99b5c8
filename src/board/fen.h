// Positions from and to FEN text, and the board display. Uses the board
// layer and the base.
#pragma once

#include <cstddef>

#include "board/board.h"

constexpr int FEN_SIZE = 256;

// The start position of standard chess (placement, side, castling, en
// passant: what ReadFen reads).
constexpr const char* START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Reads the position fields (placement, side to move, castling, en passant)
// of a FEN or EPD text into board and returns the text after them: the EPD
// operations, or the half-move and move numbers of a FEN. A text with an
// error in those fields is refused: the error is printed, board keeps the
// position it held, and the result is nullptr.
const char* ReadFen(const char* text, Board& board);
// Sets the castling rights of a castling field (X-FEN: KQkq for the
// outermost rooks, a file letter for another; Shredder-FEN: the rook files)
// on board, whose placement is read. Answers nullptr, or what makes the
// field unusable (board's rights are then undefined): a letter naming no
// rook of its colour on the back rank, a right whose king is off its back
// rank, more than two rights for a side or two on one side of the king.
// Rights other than standard chess's (king on e1/e8, rook in its corner)
// make the board a Chess960 board.
const char* ReadCastlingField(const char* field, size_t length, Board& board);
// The half-move clock and the move number that end a FEN, from the text
// ReadFen returns: both numbers (digits only) are stored and the text after
// them is returned; otherwise nothing is stored and the result is nullptr.
const char* ReadMoveCounters(const char* text, int* halfMoveClock, int* moveNumber);
void WriteFen(const Board& board, char* text);
// The FEN line and the board, from the bitboards or the mailbox; every line
// begins with linePrefix ("# " makes the display a comment for an interface).
void DisplayBoard(const Board& board, int fromBitboards, const char* linePrefix = "");
// The half-move clock of a FEN (half-moves since the last capture or pawn
// move): the first word of the text after the position fields when that is
// a number, at most MAX_HALF_MOVE_CLOCK; 0 otherwise (an EPD line, or a FEN
// without counters).
constexpr int MAX_HALF_MOVE_CLOCK = 1000;
int FenHalfMoveClock(const char* rest);
