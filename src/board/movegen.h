// Attack maps and legal move generation.
// Board layer: uses the base and the board layer only.
#pragma once

#include "base/perthread.h"
#include "board/board.h"

// Move lists hold at most this many words, terminator included.
constexpr int MOVE_LIST_SIZE = 256;
// Walkers of move lists treat this many moves as the limit.
constexpr int MOVE_LIST_LIMIT = 250;

// Results of the last BuildAttackMaps / generation, each search thread's own
// (see base/perthread.h); Attacks() is the running thread's.
struct AttackMaps {
  u64 attackFrom[64];
  u64 whiteAttacks;
  u64 blackAttacks;
  int inCheck;
};
extern PER_THREAD constinit AttackMaps attackMaps;
inline AttackMaps& Attacks() { return ThisThread(attackMaps); }

void BuildAttackMaps(const Board& board);
// 1 when the board is a position of a game: one king of each colour, no
// pawn on the first or last rank, and the side that is not to move not in
// check. 0 otherwise. Builds the attack maps.
int IsGamePosition(const Board& board);
int GeneratePseudoMoves(const Board& board, Move* list);
int GenerateMoves(const Board& board, Move* list);
// The captures among the legal moves (the moves whose word names a taken
// piece; en passant names none), in the order GenerateMoves lists them, with
// the same attack maps and check flag. legalCount is the number of all legal
// moves, which GenerateMoves would list up to its capacity.
int GenerateCaptures(const Board& board, Move* list, int& legalCount);
// Forms whiteAttacks, blackAttacks and inCheck as the generators leave
// them, without generating. Answers 1 when the side to move surely has at
// least one and fewer than MOVE_LIST_LIMIT legal moves (it is not in check,
// its king has a safe square, and its pieces cannot reach the limit), 0
// when only generating can tell.
int FormAttackUnions(const Board& board);
// FormAttackUnions in two halves. The first forms the union of the side not
// to move and inCheck, and answers as FormAttackUnions does; the second
// forms the union of the side to move from its leapers' part
// (MoverLeaperAttacks).
int FormOpponentUnion(const Board& board);
void FormMoverUnion(const Board& board, u64 leaperAttacks);
// Part of the side to move's union, for a bound: what its pawns, knights
// and king attack (pawns counting occupied squares only).
u64 MoverLeaperAttacks(const Board& board);
// Whether a piece of colour attacks square s (that side's union holds s
// when s is occupied).
bool AttacksSquare(const Board& board, int colour, int s);
// The captures GenerateCaptures lists, once FormAttackUnions has formed
// this board's maps (and answered 1); counts no other moves and leaves the
// maps and the check flag as they are.
int GenerateFormedCaptures(const Board& board, Move* list);
int IsPinnedMove(Board board, int kingSquare, const Move* list, int index, u64 enemyAttacks,
                 int enemyColour);
int EnPassantExposes(const Board& board, Move move);
