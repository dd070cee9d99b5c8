// Game-end adjudication: mate, stalemate, repetition, the fifty-move rule and
// insufficient material.
// Search layer: uses the base, board, moves and search layers.
#pragma once

#include "board/board.h"

int CheckGameEnd(Board board);
