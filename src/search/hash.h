// The transposition table.
// Search layer: uses the base, board, moves and search layers.
#pragma once

#include <cstdint>

#include "base/wide.h"
#include "board/board.h"
#include "search/score.h"

// Every search thread reads and writes the table without a lock: each word
// is read and written whole (relaxed atomic access), and the key word holds
// the position key xor the data word, so that an entry whose words come
// from two different stores (one thread's store half done when another
// reads) does not match its key and counts as a miss.
//
// The data word: bits 0-12 the remaining depth in tenths of a ply, 13-14
// the bound (0 exact, 1 upper, 2 lower), 15-31 the score (mate scores
// relative to the node), 32-63 the best or refuting move (0 for none).
// A bucket of four entries is one cache line long.
struct HashEntry {
  u64 key;   // position key ^ data; 0 with data 0 marks an empty entry
  u64 data;
};
static_assert(sizeof(HashEntry) == 16, "a table entry is 16 bytes");

// The depth and score ranges an entry holds: every depth a search reaches
// (at most MAX_SEARCH_DEPTH plies) and every score.
constexpr int HASH_DEPTH_MAX = (1 << 13) - 1;
constexpr int HASH_SCORE_MAX = (1 << 16) - 1;
inline int HashDataDepth(u64 data) { return (int)(data & HASH_DEPTH_MAX); }
inline int HashDataBound(u64 data) { return (int)((data >> 13) & 3); }
inline int HashDataScore(u64 data) { return (int32_t)(uint32_t)data >> 15; }
inline Move HashDataMove(u64 data) { return (Move)(data >> 32); }

// The entries a table of N megabytes holds: N * 1000000 / 24, as many as
// when an entry took 24 bytes. The count decides which positions share a
// bucket, so a given size searches the same tree as before; the table now
// takes two thirds of the memory named.
constexpr uint64_t HASH_SIZING_BYTES = 24;

// What HashProbe returns when the table ends nothing: beyond every score.
constexpr int HASH_MISS = 35001;
static_assert(HASH_MISS > MATE_SCORE, "a miss is no score");
constexpr int HASH_EXACT = 0;
constexpr int HASH_UPPER = 1;
constexpr int HASH_LOWER = 2;
// The table's size limit in megabytes: 65536 on a 64-bit build (the entry
// count, N * 1000000 / 24, still fits in 32 bits); 4294 on a 32-bit one
// (the WebAssembly page), whose table's bytes must fit in 32 bits.
constexpr int HASH_MEGABYTES_MAX = sizeof(void*) >= 8 ? 65536 : 4294;
// Spare entries behind the last index keep every bucket inside the block.
constexpr uint32_t HASH_SPARE_ENTRIES = 8;

extern HashEntry* hashTable;
extern uint32_t hashEntries;
// The stored move of the last probe: Searcher().hashMove.

// The position key modulo hashEntries, computed by multiplying with a
// 128-bit reciprocal instead of dividing (exact for every key: the
// reciprocal has 64 more bits than the key). The reciprocal is renewed
// whenever hashEntries has changed.
struct HashDivisor {
  uint64_t divisor;
  unsigned __int128 reciprocal;
};
extern HashDivisor hashDivisor;
void RenewHashDivisor();

inline uint64_t HashIndex(u64 key) {
  // Without a wide multiply the three 128-bit products cost more than the
  // division they replace.
  if constexpr (!WIDE_MULTIPLY) return key % hashEntries;
  if (__builtin_expect(hashDivisor.divisor != hashEntries, 0)) RenewHashDivisor();
  const unsigned __int128 fraction = hashDivisor.reciprocal * key;
  const unsigned __int128 d = hashDivisor.divisor;
  const unsigned __int128 low = ((fraction & ~(uint64_t)0) * d) >> 64;
  const unsigned __int128 high = (fraction >> 64) * d;
  return (uint64_t)((low + high) >> 64);
}

int HashProbe(int depth, u64 key, int alpha, int beta);
// The position key an entry was stored for (0 for an empty one).
u64 HashEntryKey(const HashEntry& e);
// Starts loading the bucket of key into the cache, ahead of its probe; the
// table's contents are not touched.
inline void HashPrefetch(u64 key) {
  if (!hashTable || hashEntries == 0) return;
  const char* bucket = reinterpret_cast<const char*>(hashTable + HashIndex(key));
  // Four entries span one or two cache lines.
  __builtin_prefetch(bucket);
  __builtin_prefetch(bucket + 4 * sizeof(HashEntry) - 1);
}
void HashStore(u64 key, int depth, int score, int hashf, const Move* list, int index);
// Zeroes the first hashEntries entries.
void ClearHashTable();
// Allocates the table of hashEntries (+ the spare) entries as one block.
// Returns 0 on success, 1 when the memory cannot be had.
int AllocateHashTable();
void FreeHashTable();
