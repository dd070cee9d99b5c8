// Move ordering: the captures of the quiescence search, most valuable
// first, and the keys and exchange sort of the main search's moves.
#include "search/ordering.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __SSE4_1__
#include <smmintrin.h>
#endif

#include "moves/makemove.h"
#include "search/hash.h"
#include "search/score.h"
#include "search/searcher.h"

// Ordering bands; inside the capture band captures rank by
// 2 x victim - attacker, with the piece codes as they stand.
static const int KEY_HASH_MOVE = 5000000;
static const int KEY_KILLER = 4900000;
static const int KEY_SPECIAL = 4500000;
static const int KEY_CAPTURE = 4000000;
// The from and to fields of a move word: a killer matches on its squares.
static const Move SQUARES_MASK = (63u << 16) | (63u << 5);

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
