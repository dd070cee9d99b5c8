// Transposition table: buckets of four 24-byte entries addressed by the
// position key modulo the table size.
#include "search/hash.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "search/search.h"

HashEntry* hashTable = nullptr;
uint32_t hashEntries = DEFAULT_HASH_ENTRIES;
thread_local constinit Move hashMove = 0;

static const int BUCKET_SIZE = 4;
static const int MATE_BOUND = 30000;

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

u64 HashEntryKey(const HashEntry& e) {
  return LoadWord(e.key) ^ LoadWord(e.depthAndBound) ^ LoadWord(e.scoreAndMove);
}

int HashProbe(int depth, u64 key, int alpha, int beta) {
  if (!hashTable || hashEntries == 0) return HASH_MISS;
  HashEntry* bucket = Bucket(key);
  for (int i = 0; i < BUCKET_SIZE; i++) {
    HashEntry& e = bucket[i];
    const u64 depthAndBound = LoadWord(e.depthAndBound), scoreAndMove = LoadWord(e.scoreAndMove);
    if ((LoadWord(e.key) ^ depthAndBound ^ scoreAndMove) != key) continue;
    const int entryDepth = (int)(uint32_t)depthAndBound;
    const int hashf = (int)(depthAndBound >> 32);
    // Mate scores are stored relative to the node; they are good at any
    // depth once brought back to this root distance.
    int s = (int)(uint32_t)scoreAndMove, d = depth;
    if (s > MATE_BOUND) {
      s -= rootDepth - depth;
      d = 0;
    } else if (s < -MATE_BOUND) {
      s += rootDepth - depth;
      d = 0;
    }
    hashMove = (Move)(scoreAndMove >> 32);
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
    const u64 depthAndBound = LoadWord(e.depthAndBound);
    const u64 entryKey = LoadWord(e.key) ^ depthAndBound ^ LoadWord(e.scoreAndMove);
    if (entryKey == 0) {
      taken = &e;
      break;
    }
    const int entryDepth = (int)(uint32_t)depthAndBound;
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
  if (score > MATE_BOUND) score += rootDepth - depth;
  else if (score < -MATE_BOUND) score -= rootDepth - depth;
  const u64 depthAndBound = (uint64_t)(uint32_t)depth | (uint64_t)(uint32_t)hashf << 32;
  const u64 scoreAndMove = (uint64_t)(uint32_t)score | (uint64_t)list[index] << 32;
  StoreWord(taken->depthAndBound, depthAndBound);
  StoreWord(taken->scoreAndMove, scoreAndMove);
  StoreWord(taken->key, key ^ depthAndBound ^ scoreAndMove);
}

int AllocateHashTable() {
  size_t bytes = sizeof(HashEntry) * ((size_t)hashEntries + HASH_SPARE_ENTRIES);
  // Whole 2 MB pages, so that the system can back the table with large
  // pages: probes all over the table then miss the address cache far less.
  const size_t page = 2u << 20;
  bytes = (bytes + page - 1) / page * page;
  hashTable = (HashEntry*)aligned_alloc(page, bytes);
  if (hashTable == nullptr) return 1;
  madvise(hashTable, bytes, MADV_HUGEPAGE);
  return 0;
}

void FreeHashTable() {
  free(hashTable);
  hashTable = nullptr;
}
