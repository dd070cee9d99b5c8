// Consistency check of a Board against mainBoard.
// Board layer: uses the base and the board layer only.
#pragma once

#include "board/board.h"

int VerifyBoard(const Board& newB);
