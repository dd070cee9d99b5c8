// Lines walked on from the transposition table's stored moves: the
// principal variation a thinking report shows, and the moves to a mate.
// The walks only read the table and play on copies of the position, so the
// search is the same whether or not anything is reported. Uses the base,
// board, moves and search layers.
#pragma once

#include "board/board.h"
#include "search/searcher.h"

// The searched line from root, continued where it stops short (a table hit
// ends a line at once) by the table's move of each position reached, up to
// plies moves: each move must be legal there and lead to no position that
// stood before in the game since its last capture or pawn move, at the root
// or on the line. A searched line that is empty, already plies long, or
// itself ends in a repetition is shown as it is.
void ContinueLineFromTable(const Board& root, const Line& searched, int plies, Line& shown);

// A mate line that stops one move short of the mate (the table entry of
// its last position was replaced, by a helper thread or a later search)
// gets the mating move: when the side to move at the line's end is the
// winner (the root's side when rootSideMates, else its opponent) and one of
// its legal moves mates at once, the first such move in generation order is
// appended. Any other line is left as it is.
void FinishMateLine(const Board& root, bool rootSideMates, Line& line);

// Plays the line from start, then the table's moves, and returns the plies
// until the side to move is mated, or -1 when the walk does not end in mate.
int PliesToMate(const Board& start, const Line& line);

// Moves to mate for a mate score of a search of root with its line:
// positive when the side to move mates, negative when it is mated. Exact
// when the line (continued by the table's moves) ends in mate; otherwise
// counted from the line's length.
int MateInMoves(const Board& root, int score, const Line& line);
