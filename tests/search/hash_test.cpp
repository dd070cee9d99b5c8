#include <gtest/gtest.h>

#include <vector>

#include "base/state.h"
#include "search/hash.h"
#include "search/search.h"

namespace {

// A small table of its own per test, so bucket placement is known.
struct SmallTable {
  std::vector<HashEntry> entries;
  HashEntry* savedTable;
  uint32_t savedEntries;
  explicit SmallTable(uint32_t n) : entries(n + HASH_SPARE_ENTRIES), savedTable(hashTable), savedEntries(hashEntries) {
    hashTable = entries.data();
    hashEntries = n;
    Searcher().rootDepth = 0;
    Searcher().hashMove = 0;
  }
  ~SmallTable() {
    hashTable = savedTable;
    hashEntries = savedEntries;
  }
};

const Move kMoves[3] = {0x1234, 0x5678, 0};

int EntryDepth(const HashEntry& e) { return HashDataDepth(e.data); }
int EntryScore(const HashEntry& e) { return HashDataScore(e.data); }
Move EntryMove(const HashEntry& e) { return HashDataMove(e.data); }

}  // namespace

TEST(HashTable, ExactScoreNeedsEnoughDepth) {
  SmallTable t(1000);
  HashStore(777, 40, 55, HASH_EXACT, kMoves, 0);
  EXPECT_EQ(HashProbe(40, 777, -100, 100), 55);
  EXPECT_EQ(HashProbe(30, 777, -100, 100), 55);
  EXPECT_EQ(HashProbe(50, 777, -100, 100), HASH_MISS);
  EXPECT_EQ(Searcher().hashMove, kMoves[0]);  // a too-shallow hit still gives the move
}

TEST(HashTable, BoundsAnswerOnlyOutsideTheWindow) {
  SmallTable t(1000);
  HashStore(11, 40, 10, HASH_UPPER, kMoves, 0);
  EXPECT_EQ(HashProbe(40, 11, 20, 100), 20);
  EXPECT_EQ(HashProbe(40, 11, 5, 100), HASH_MISS);
  HashStore(12, 40, 10, HASH_LOWER, kMoves, 1);
  EXPECT_EQ(HashProbe(40, 12, -100, 5), 5);
  EXPECT_EQ(HashProbe(40, 12, -100, 50), HASH_MISS);
}

TEST(HashTable, MateScoresAreStoredRelativeToTheNode) {
  SmallTable t(1000);
  const int s = 31000;
  Searcher().rootDepth = 60;
  HashStore(99, 40, s, HASH_EXACT, kMoves, 0);
  EXPECT_EQ(EntryScore(t.entries[99]), s + 20);
  Searcher().rootDepth = 80;
  // Accepted although the stored depth 40 is below the probe depth 50.
  EXPECT_EQ(HashProbe(50, 99, -32000, 32000), s - 10);
  Searcher().rootDepth = 60;
  HashStore(98, 40, -s, HASH_EXACT, kMoves, 0);
  EXPECT_EQ(EntryScore(t.entries[98]), -s - 20);
  Searcher().rootDepth = 80;
  EXPECT_EQ(HashProbe(50, 98, -32000, 32000), -s + 10);
}

TEST(HashTable, MissKeepsTheLastHashMove) {
  SmallTable t(1000);
  HashStore(5, 40, 0, HASH_EXACT, kMoves, 1);
  HashProbe(40, 5, -10, 10);
  EXPECT_EQ(Searcher().hashMove, kMoves[1]);
  EXPECT_EQ(HashProbe(40, 6, -10, 10), HASH_MISS);
  EXPECT_EQ(Searcher().hashMove, kMoves[1]);
}

TEST(HashTable, BucketReplacement) {
  SmallTable t(100);
  // Keys 7, 107, 207, 307 fill the bucket at index 7..10.
  HashStore(7, 50, 1, HASH_EXACT, kMoves, 0);
  HashStore(107, 30, 2, HASH_EXACT, kMoves, 0);
  HashStore(207, 30, 3, HASH_EXACT, kMoves, 0);
  HashStore(307, 60, 4, HASH_EXACT, kMoves, 0);
  // A fifth position replaces the first of the shallowest entries.
  HashStore(407, 90, 5, HASH_EXACT, kMoves, 0);
  EXPECT_EQ(HashEntryKey(t.entries[8]), 407u);
  EXPECT_EQ(HashEntryKey(t.entries[9]), 207u);
  // A position already in the bucket is replaced in place, even shallower.
  HashStore(307, 10, 6, HASH_EXACT, kMoves, 1);
  EXPECT_EQ(HashEntryKey(t.entries[10]), 307u);
  EXPECT_EQ(EntryDepth(t.entries[10]), 10);
  EXPECT_EQ(EntryMove(t.entries[10]), kMoves[1]);
  EXPECT_EQ(HashProbe(10, 307, -100, 100), 6);
  // The last index's bucket reaches into the spare entries.
  HashStore(99, 10, 7, HASH_EXACT, kMoves, 0);
  HashStore(199, 10, 8, HASH_EXACT, kMoves, 0);
  EXPECT_EQ(HashEntryKey(t.entries[100]), 199u);
}

// Each field of an entry reads back as stored at the ends of its range,
// whatever the neighbouring fields hold; a depth past the range is kept at
// its end instead of spilling into the bound.
TEST(HashTable, FieldsReadBackAtTheirLimits) {
  SmallTable t(1000);
  struct Case {
    int depth, score, bound;
    Move move;
    int storedDepth;
  };
  const Case cases[] = {
      {4, -30000, HASH_UPPER, 0xFFFFFFFFu, 4},
      {600, 30000, HASH_LOWER, WHITE_CASTLE_QUEENSIDE, 600},
      {HASH_DEPTH_MAX, -1, HASH_EXACT, 1, HASH_DEPTH_MAX},
      {9000, 1, HASH_LOWER, 0, HASH_DEPTH_MAX},
      {10, 0, HASH_EXACT, 0x80000000u, 10},
  };
  u64 key = 500;
  for (const Case& c : cases) {
    HashStore(key, c.depth, c.score, c.bound, &c.move, 0);
    const HashEntry& e = t.entries[key];
    EXPECT_EQ(HashEntryKey(e), key);
    EXPECT_EQ(EntryDepth(e), c.storedDepth) << key;
    EXPECT_EQ(HashDataBound(e.data), c.bound) << key;
    EXPECT_EQ(EntryScore(e), c.score) << key;
    EXPECT_EQ(EntryMove(e), c.move) << key;
    key += 10;
  }
}

// An entry read while another thread stores over it may hold words of both
// stores: it must not pass for either position.
TEST(HashTable, EntryMixedFromTwoStoresIsAMiss) {
  SmallTable t(1000);
  HashStore(321, 40, 55, HASH_EXACT, kMoves, 0);
  const HashEntry first = t.entries[321];
  HashStore(321, 60, -70, HASH_LOWER, kMoves, 1);
  const HashEntry second = t.entries[321];
  const HashEntry mixes[] = {{first.key, second.data}, {second.key, first.data}};
  for (const HashEntry& mix : mixes) {
    t.entries[321] = mix;
    Searcher().hashMove = 0;
    EXPECT_EQ(HashProbe(10, 321, -100, 100), HASH_MISS);
    EXPECT_EQ(Searcher().hashMove, 0u);
  }
  t.entries[321] = second;
  EXPECT_EQ(HashProbe(10, 321, -100, -80), -80);
  EXPECT_EQ(Searcher().hashMove, kMoves[1]);
}

TEST(HashTable, ClearEmptiesEveryEntry) {
  SmallTable t(100);
  HashStore(3, 10, 7, HASH_EXACT, kMoves, 0);
  ClearHashTable();
  EXPECT_EQ(HashProbe(0, 3, -100, 100), HASH_MISS);
}

// The bucket index by reciprocal agrees with the remainder for the table
// sizes in use and at the ends of both ranges, and follows a size change.
TEST(HashTable, IndexIsTheKeyModuloTheSize) {
  const uint32_t sizes[] = {1, 2, 3, 41666, 65536, DEFAULT_HASH_ENTRIES, 178956970, 0xFFFFFFFFu};
  uint64_t x = 0x9E3779B97F4A7C15ull;
  const uint32_t saved = hashEntries;
  for (uint32_t n : sizes) {
    hashEntries = n;
    const uint64_t ends[] = {0, 1, (uint64_t)n - 1, n, ~0ull, ~0ull - 1, 0x8000000000000000ull};
    for (uint64_t key : ends) EXPECT_EQ(HashIndex(key), key % n) << n << " " << key;
    for (int i = 0; i < 20000; i++) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      ASSERT_EQ(HashIndex(x), x % n) << n << " " << x;
    }
  }
  hashEntries = saved;
}
