// Quiescence search over captures (ordered by search/ordering.h).
// Search layer: uses the base, board, moves and search layers.
#pragma once

#include "board/board.h"
#include "search/ordering.h"

int Quiesce(Board& board, int depth, int alpha, int beta);
