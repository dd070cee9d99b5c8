// Quiescence search over captures, and the move ordering of the main search.
#include "search/quiesce.h"

#include <cstdio>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __SSE4_1__
#include <smmintrin.h>
#endif

#include "base/poll.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "moves/makemove.h"
#include "search/eval.h"
#include "search/hash.h"
#include "search/score.h"
#include "search/search.h"

// Ordering bands; inside the capture band captures rank by
// 2 x victim - attacker, with the piece codes as they stand.
static const int KEY_HASH_MOVE = 5000000;
static const int KEY_KILLER = 4900000;
static const int KEY_SPECIAL = 4500000;
static const int KEY_CAPTURE = 4000000;
// The from and to fields of a move word: a killer matches on its squares.
static const Move SQUARES_MASK = (63u << 16) | (63u << 5);

// Score of a node without legal moves: mated (distance from the root in
// tenths of a ply) or stalemate, never below alpha.
static int NoMoveScore(const Board& board, int depth, int alpha) {
  int king = board.onMove == WHITE ? board.wKingSquare : board.bKingSquare;
  u64 enemy = board.onMove == WHITE ? Attacks().blackAttacks : Attacks().whiteAttacks;
  int score = DRAW_SCORE;
  if (king != NO_SQUARE && (enemy & setMask[king])) score = Searcher().rootDepth - depth + MATED_SCORE;
  return score > alpha ? score : alpha;
}

// Brings the first of the most valuable captures from k on to place k:
// step k of SortTopCaptures, which looks at no place before k.
static inline void BringTopCapture(Move* list, int k) {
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
    if (Thread().endSearch == 3) return alpha;  // stopped: no further node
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

int KeepCaptures(Move* list) {
  int kept = 0;
  for (int i = 0; i < MOVE_LIST_LIMIT; i++) {
    Move m = list[i];
    if (m == 0) {
      list[kept] = 0;
      SortTopCaptures(list);
      return kept;
    }
    if (MoveCaptured(m)) list[kept++] = m;
  }
  return -1;
}

void SortTopCaptures(Move* list) {
  for (int k = 0; k < 3; k++) {
    if (list[k] == 0) return;
    BringTopCapture(list, k);
  }
}

// The key of move m: each band's test is a select, not a branch, as a
// move's band is hard to foretell.
static inline int MoveKey(Move m, Move killerSquares) {
  const int captured = MoveCaptured(m);
  const int special = MoveSpecial(m);
  int key = (int)Searcher().history[MoveFrom(m)][MoveTo(m)];
  key = captured != 0 ? KEY_CAPTURE + 2 * captured - MovePiece(m) : key;
  key = captured == 0 && special != 0 ? KEY_SPECIAL + special : key;
  key = (m & SQUARES_MASK) == killerSquares ? KEY_KILLER : key;
  return m == Searcher().hashMove ? KEY_HASH_MOVE : key;
}

void ScoreMoves(Move* list, int n, int* keys) {
  if (n > MOVE_LIST_SIZE) n = MOVE_LIST_SIZE;
  const Move killerSquares = Searcher().killerMove[Searcher().killerPly] & SQUARES_MASK;
  int i = 0;
#ifdef __SSE4_1__
  // Four moves at a time: each band's key is formed for all four and
  // blended in where its test holds, from the history counter up to the
  // stored move.
  const __m128i zero = _mm_setzero_si128();
  const __m128i capture = _mm_set1_epi32(KEY_CAPTURE);
  const __m128i special = _mm_set1_epi32(KEY_SPECIAL);
  const __m128i killer = _mm_set1_epi32(KEY_KILLER);
  const __m128i stored = _mm_set1_epi32(KEY_HASH_MOVE);
  const __m128i fiveBits = _mm_set1_epi32(31);
  const __m128i squaresMask = _mm_set1_epi32((int)SQUARES_MASK);
  const __m128i killerWord = _mm_set1_epi32((int)killerSquares);
  const __m128i storedWord = _mm_set1_epi32((int)Searcher().hashMove);
  for (; i + 4 <= n; i += 4) {
    const Move* four = list + i;
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(four));
    const __m128i counters =
        _mm_setr_epi32((int)Searcher().history[MoveFrom(four[0])][MoveTo(four[0])], (int)Searcher().history[MoveFrom(four[1])][MoveTo(four[1])],
                       (int)Searcher().history[MoveFrom(four[2])][MoveTo(four[2])], (int)Searcher().history[MoveFrom(four[3])][MoveTo(four[3])]);
    const __m128i captured = _mm_and_si128(m, fiveBits);
    const __m128i piece = _mm_and_si128(_mm_srli_epi32(m, 11), fiveBits);
    const __m128i specialField = _mm_srli_epi32(m, SPECIAL_SHIFT);
    const __m128i quiet = _mm_cmpeq_epi32(captured, zero);
    const __m128i quietSpecial = _mm_andnot_si128(_mm_cmpeq_epi32(specialField, zero), quiet);
    __m128i key = _mm_add_epi32(capture, _mm_sub_epi32(_mm_add_epi32(captured, captured), piece));
    key = _mm_blendv_epi8(key, counters, quiet);
    key = _mm_blendv_epi8(key, _mm_add_epi32(special, specialField), quietSpecial);
    key = _mm_blendv_epi8(key, killer, _mm_cmpeq_epi32(_mm_and_si128(m, squaresMask), killerWord));
    key = _mm_blendv_epi8(key, stored, _mm_cmpeq_epi32(m, storedWord));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(keys + i), key);
  }
#endif
  for (; i < n; i++) keys[i] = MoveKey(list[i], killerSquares);
}

void SelectMove(Move* list, int* keys, int n, int i) {
  if (n > MOVE_LIST_SIZE) n = MOVE_LIST_SIZE;
  int key = keys[i];
  Move move = list[i];
  // Every key above the running best trades places with it.
  auto trade = [&](int j) {
    keys[i] = keys[j];
    keys[j] = key;
    key = keys[i];
    list[i] = list[j];
    list[j] = move;
    move = list[i];
  };
  int j = i + 1;
#ifdef __SSE2__
  // Four keys at a time, as far as the next one above the running best.
  while (j + 4 <= n) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + j));
    const int above = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(four, _mm_set1_epi32(key))));
    if (above == 0) {
      j += 4;
      continue;
    }
    j += __builtin_ctz((unsigned)above);
    trade(j);
    j++;
  }
#endif
  for (; j < n; j++)
    if (keys[j] > key) trade(j);
}

void OrderMoves(const Board& board, Move* list, int n, int depth) {
  // Probed only to learn the stored move of this position.
  HashProbe(depth, board.hashkey, -MATE_BOUND, MATE_BOUND);
  int keys[MOVE_LIST_SIZE];
  ScoreMoves(list, n, keys);
  for (int i = 0; i < n && i < MOVE_LIST_SIZE; i++) SelectMove(list, keys, n, i);
}
