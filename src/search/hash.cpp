// Transposition table: buckets of four 16-byte entries addressed by the
// position key modulo the table size.
#include "search/hash.h"

#include <cstdlib>
#include <cstring>

#include "base/state.h"
#include "search/score.h"
#include "search/searcher.h"

HashEntry* hashTable = nullptr;
uint32_t hashEntries = DEFAULT_HASH_ENTRIES;

static const int BUCKET_SIZE = 4;

HashDivisor hashDivisor = {0, 0};

void RenewHashDivisor() {
  hashDivisor.divisor = hashEntries;
  hashDivisor.reciprocal = hashEntries == 0 ? 0 : ~(unsigned __int128)0 / hashEntries + 1;
}

static inline HashEntry* Bucket(u64 key) { return hashTable + HashIndex(key); }

void ClearHashTable() {
  if (hashTable) memset(hashTable, 0, (size_t)hashEntries * sizeof(HashEntry));
}

static inline u64 LoadWord(const u64& word) { return __atomic_load_n(&word, __ATOMIC_RELAXED); }
static inline void StoreWord(u64& word, u64 value) { __atomic_store_n(&word, value, __ATOMIC_RELAXED); }

u64 HashEntryKey(const HashEntry& e) { return LoadWord(e.key) ^ LoadWord(e.data); }

int HashProbe(int depth, u64 key, int alpha, int beta) {
  if (!hashTable || hashEntries == 0) return HASH_MISS;
  HashEntry* bucket = Bucket(key);
  for (int i = 0; i < BUCKET_SIZE; i++) {
    HashEntry& e = bucket[i];
    const u64 data = LoadWord(e.data);
    if ((LoadWord(e.key) ^ data) != key) continue;
    const int entryDepth = HashDataDepth(data);
    const int hashf = HashDataBound(data);
    // Mate scores are stored relative to the node; they are good at any
    // depth once brought back to this root distance.
    int s = HashDataScore(data), d = depth;
    if (IsMatingScore(s)) {
      s -= Searcher().rootDepth - depth;
      d = 0;
    } else if (IsMatedScore(s)) {
      s += Searcher().rootDepth - depth;
      d = 0;
    }
    Searcher().hashMove = HashDataMove(data);
    if (entryDepth < d) return HASH_MISS;
    switch (hashf) {
      case HASH_EXACT: return s;
      case HASH_UPPER: return s <= alpha ? alpha : HASH_MISS;
      case HASH_LOWER: return s >= beta ? beta : HASH_MISS;
      default: return HASH_MISS;
    }
  }
  return HASH_MISS;
}

void HashStore(u64 key, int depth, int score, int hashf, const Move* list, int index) {
  if (!hashTable || hashEntries == 0) return;
  HashEntry* bucket = Bucket(key);
  // Take an empty entry or the position's own; else replace the shallowest.
  HashEntry* taken = nullptr;
  HashEntry* shallowest = bucket;
  int minDepth = 500;
  for (int i = 0; i < BUCKET_SIZE; i++) {
    HashEntry& e = bucket[i];
    const u64 data = LoadWord(e.data);
    const u64 entryKey = LoadWord(e.key) ^ data;
    if (entryKey == 0) {
      taken = &e;
      break;
    }
    const int entryDepth = HashDataDepth(data);
    if (entryDepth < minDepth) {
      minDepth = entryDepth;
      shallowest = &e;
    }
    if (entryKey == key) {
      taken = &e;
      break;
    }
  }
  if (!taken) taken = shallowest;
  if (IsMatingScore(score)) score += Searcher().rootDepth - depth;
  else if (IsMatedScore(score)) score -= Searcher().rootDepth - depth;
  // The search stores depths from 4 tenths to its deepest iteration and
  // scores within the mate bounds; the limits only keep a stray value from
  // spilling into the next field.
  const int storedDepth = depth < 0 ? 0 : depth > HASH_DEPTH_MAX ? HASH_DEPTH_MAX : depth;
  const int storedScore = score < -HASH_SCORE_MAX ? -HASH_SCORE_MAX : score > HASH_SCORE_MAX ? HASH_SCORE_MAX : score;
  const u64 data = (u64)list[index] << 32 | (u64)((uint32_t)storedScore << 15) | (u64)((hashf & 3) << 13) |
                   (u64)storedDepth;
  StoreWord(taken->data, data);
  StoreWord(taken->key, key ^ data);
}

int AllocateHashTable() {
  const size_t bytes = sizeof(HashEntry) * ((size_t)hashEntries + HASH_SPARE_ENTRIES);
  hashTable = (HashEntry*)AllocateTableMemory(bytes);
  return hashTable == nullptr ? 1 : 0;
}

void FreeHashTable() {
  FreeTableMemory(hashTable);
  hashTable = nullptr;
}
