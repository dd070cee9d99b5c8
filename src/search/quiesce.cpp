// Quiescence search over captures.
#include "search/quiesce.h"

#include <cstdio>

#include "base/poll.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "moves/makemove.h"
#include "search/eval.h"
#include "search/ordering.h"
#include "search/score.h"
#include "search/sharedsearch.h"

// Score of a node without legal moves: mated (distance from the root in
// tenths of a ply) or stalemate, never below alpha.
static int NoMoveScore(const Board& board, int depth, int alpha) {
  int king = board.onMove == WHITE ? board.wKingSquare : board.bKingSquare;
  u64 enemy = board.onMove == WHITE ? Attacks().blackAttacks : Attacks().whiteAttacks;
  int score = DRAW_SCORE;
  if (king != NO_SQUARE && (enemy & setMask[king])) score = Searcher().rootDepth - depth + MATED_SCORE;
  return score > alpha ? score : alpha;
}

// Whether the stand-pat score surely reaches beta, with least a bound from
// below on the evaluation without the king capture. A side that can take
// the opposing king scores otherwise and is left to the full evaluation.
static bool StandPatSurelyCuts(const Board& board, int least, int beta) {
  if (least < beta) return false;
  const int enemyKing = board.onMove == WHITE ? board.bKingSquare : board.wKingSquare;
  return enemyKing == NO_SQUARE || !AttacksSquare(board, board.onMove, enemyKing);
}

int Quiesce(Board& board, int depth, int alpha, int beta) {
  if (Searcher().killerPly + Searcher().quiescePly > Searcher().selDepth) Searcher().selDepth = Searcher().killerPly + Searcher().quiescePly;
  // The captures, in the order KeepCaptures would leave them from the full
  // list; a list the walkers would not finish counts as no moves. When the
  // attack maps alone show that the position has moves and fewer than the
  // limit, the captures are generated only if standing pat does not cut.
  Move list[MOVE_LIST_SIZE];
  int legalCount;
  // The evaluation is the square control term plus rest. The side to move
  // attacks at least the squares its pawns, knights and king attack: with
  // that bound and the opponent's union a sure stand-pat cut needs no look
  // up of the mover's sliders.
  const bool white = board.onMove == WHITE;
  int rest = 0;
  const bool movesSure = FormOpponentUnion(board);
  if (movesSure) {
    rest = white ? EvaluateWithoutControl(board) : -EvaluateWithoutControl(board);
    const int opponentSquares = PopCount(white ? Attacks().blackAttacks : Attacks().whiteAttacks);
    const u64 leaperAttacks = MoverLeaperAttacks(board);
    const int leaperSquares = PopCount(leaperAttacks);
    if (StandPatSurelyCuts(board, rest + SquareControl(leaperSquares - opponentSquares), beta)) return beta;
    FormMoverUnion(board, leaperAttacks);
  } else {
    GenerateCaptures(board, list, legalCount);
    if (legalCount == 0 || legalCount >= MOVE_LIST_LIMIT) return NoMoveScore(board, depth, alpha);
  }

  // Stand pat: the side to move may decline every capture. The attack maps
  // are this position's.
  int e = movesSure ? EvaluateWithMaps(board, depth, white ? rest : -rest) : EvaluateWithMaps(board, depth);
  if (e >= beta) return beta;
  if (e > alpha) alpha = e;
  if (movesSure) GenerateFormedCaptures(board, list);

  // The first three places are ordered as SortTopCaptures orders them, each
  // as the loop reaches it: a cut on the first capture needs one step.
  for (int i = 0; list[i]; i++) {
    if (Thread().endSearch == STOP_NOW) return alpha;  // stopped: no further node
    if (i < 3) BringTopCapture(list, i);
    MakeMove(list[i], board);
    CountNode();
    if (Thread().searchError) {
      printf("Search ErrorQ tracing back to depth %d.\n", depth);
      DumpSearchError(board, list[i]);
      return 0;
    }
    Searcher().quiescePly++;
    int score = -Quiesce(board, depth - 10, -beta, -alpha);
    Searcher().quiescePly--;
    UnmakeMove(list[i], board);
    if (Thread().searchError) {
      printf("Search ErrorR tracing back to depth %d.\n", depth);
      DumpSearchError(board, list[i]);
      return 0;
    }
    if (score >= beta) return beta;
    if (score > alpha) alpha = score;
    if (i == 251) {
      printf("Error: more than 250 moves\n");
      return alpha;
    }
  }
  return alpha;
}
