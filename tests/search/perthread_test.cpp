// Per-thread state: a new thread starts from the first values of every
// record, and what one thread writes the others do not see. (On Windows the
// copies lie in the executable's thread-local block: a wrong place for them
// shows here.)
#include <gtest/gtest.h>

#include "base/state.h"
#include "board/movegen.h"
#include "search/search.h"

namespace {

struct Seen {
  int endSearch, pollnodes, inCheck;
  uint64_t nodes, nodeLimit;
  double effectiveBranching;
};

void ReadAndWrite(void* result) {
  Seen& seen = *static_cast<Seen*>(result);
  seen = {Thread().endSearch,       Thread().pollnodes,        Attacks().inCheck, Thread().nodes,
          Searcher().nodeLimit, Searcher().effectiveBranching};
  Thread().nodes = 12345;
  Attacks().inCheck = 1;
  Searcher().killerPly = 7;
}

}  // namespace

TEST(PerThread, ANewThreadStartsFromTheFirstValuesAndKeepsItsOwn) {
  Thread().nodes = 99;
  Thread().endSearch = 3;
  Attacks().inCheck = 0;
  Searcher().killerPly = 2;
  Seen seen = {};
  const uintptr_t thread = StartThread(ReadAndWrite, &seen, 1 << 20);
  ASSERT_NE(thread, 0u);
  JoinThread(thread);
  EXPECT_EQ(seen.endSearch, 1);
  EXPECT_EQ(seen.pollnodes, 524287);
  EXPECT_EQ(seen.inCheck, 0);
  EXPECT_EQ(seen.nodes, 0u);
  EXPECT_EQ(seen.nodeLimit, UINT64_MAX);
  EXPECT_EQ(seen.effectiveBranching, 1.0);
  EXPECT_EQ(Thread().nodes, 99u);
  EXPECT_EQ(Thread().endSearch, 3);
  EXPECT_EQ(Attacks().inCheck, 0);
  EXPECT_EQ(Searcher().killerPly, 2);
}
