// Static evaluation.
// Search layer: uses the base, board, moves and search layers.
#pragma once

#include "board/board.h"

int Evaluate(const Board& board, int depth);
// The same score when the attack maps of board are already built (the move
// generator builds them).
int EvaluateWithMaps(const Board& board, int depth);
// The same with rest = EvaluateWithoutControl(board) already known.
int EvaluateWithMaps(const Board& board, int depth, int rest);
// EvaluateWithMaps without the square control term and the king capture,
// from White's side: material, tables, pawn terms and kings.
int EvaluateWithoutControl(const Board& board);
// The pawn terms of the evaluation (a free file ahead, a pawn diagonally
// behind), White's minus Black's; PawnTerms gives them from the thread's
// cache of recent pawn structures.
int PawnStructureTerms(u64 wPawn, u64 bPawn);
int PawnTerms(u64 wPawn, u64 bPawn);
// The square control term of so many attacked squares.
int SquareControl(int squares);
int EvaluatePawn(const Board& board, int s);
