// Move ordering: the captures of the quiescence search and the moves of
// the main search. Uses the base, board, moves and search layers.
#pragma once

#include "board/board.h"
#include "board/movegen.h"

// Brings the first of the most valuable captures from k on to place k:
// step k of SortTopCaptures, which looks at no place before k.
inline void BringTopCapture(Move* list, int k) {
  int best = -200, bestIndex = k;
  for (int i = k; i < MOVE_LIST_LIMIT && list[i]; i++) {
    int value = (MoveCaptured(list[i]) & 15) - (MovePiece(list[i]) & 15);
    if (value > best) {
      best = value;
      bestIndex = i;
    }
  }
  Move swap = list[k];
  list[k] = list[bestIndex];
  list[bestIndex] = swap;
}
// Keeps the captures of a move list in their order and brings the most
// valuable three to the front; -1 for a list the walkers would not finish.
int KeepCaptures(Move* list);
void SortTopCaptures(Move* list);
// Ordering keys of the n moves of list: hash move, killer, castling and
// promotions, captures, then the history counters.
void ScoreMoves(Move* list, int n, int* keys);
// Brings the i-th move of the ordering to list[i]: pass i of an exchange
// sort, whose order among equal keys is part of the search's behaviour.
// Passes 0 .. i-1 must have run; the search runs each pass only when it
// reaches that move.
void SelectMove(Move* list, int* keys, int n, int i);
// The whole ordering at once, after probing the table for the stored move.
void OrderMoves(const Board& board, Move* list, int n, int depth);
