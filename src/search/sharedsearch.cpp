// What the threads of one search share: node counts, the node limit over
// them, the helpers' stop and the iteration a helper finished first.
#include "search/sharedsearch.h"

#include <atomic>
#include <mutex>

// While helpers run, every thread looks at the others' progress (and at a
// node limit) this often, in nodes.
static const uint64_t CHECK_NODES = 1024;

// The node counts of the main thread and of each helper (their
// Thread().nodes), set while the helpers are idle.
static const uint64_t* mainNodes = nullptr;
static const uint64_t* helperNodeCounts[MAX_SEARCH_THREADS];
static int helpers = 0;
static std::atomic<int> helperStop{0};

// The node limit of the whole search (all threads), UINT64_MAX for none;
// set while the helpers are idle.
static uint64_t searchNodeLimit = UINT64_MAX;
// Whether a search on several threads runs: then every thread's node limit
// is its next look at the others (set while the helpers are idle).
static bool sharedSearch = false;
// Whether a helper's finished iteration ends the main thread's own.
static bool takeOverAllowed = false;

// The iteration the main thread searches, and the deepest one a helper has
// finished in this search (0 for none): its result is kept in
// finishedIteration under finishedLock.
static std::atomic<int> mainIteration{0};
static std::atomic<int> finishedDepth{0};
// Allocated once and never freed: helpers may still hold it while the
// process ends.
static std::mutex* finishedLock = new std::mutex;
static FinishedIteration finishedIteration;
// The main thread's own: the stop level its iteration had when it was cut
// off for a helper's (-1 while it is not).
static int takenOverFrom = -1;

// How many nodes a thread searches before it looks at the others again:
// CHECK_NODES, or its share of what is left of a node limit, so that the
// limit holds to a node or so.
static uint64_t NodesToNextCheck(uint64_t total) {
  if (searchNodeLimit == UINT64_MAX) return CHECK_NODES;
  const uint64_t share = (searchNodeLimit - total) / (uint64_t)(helpers + 1);
  return share < 1 ? 1 : share < CHECK_NODES ? share : CHECK_NODES;
}

void SetHelperNodeCounts(const uint64_t* const* counts, int count) {
  helpers = count < MAX_SEARCH_THREADS ? count : MAX_SEARCH_THREADS;
  for (int i = 0; i < helpers; i++) helperNodeCounts[i] = counts[i];
}

uint64_t BeginSharedSearch(bool takeOver) {
  mainNodes = &Thread().nodes;
  __atomic_store_n(&Thread().nodes, 0, __ATOMIC_RELAXED);  // counted from here on by every thread
  for (int i = 0; i < helpers; i++) __atomic_store_n(const_cast<uint64_t*>(helperNodeCounts[i]), 0, __ATOMIC_RELAXED);
  searchNodeLimit = Searcher().nodeLimit;
  sharedSearch = true;
  takeOverAllowed = takeOver;
  takenOverFrom = -1;
  mainIteration.store(0, std::memory_order_relaxed);
  finishedDepth.store(0, std::memory_order_relaxed);
  const uint64_t share = NodesToNextCheck(0);
  Searcher().nodeLimit = share;
  return share;
}

void EndSharedSearch() {
  searchNodeLimit = UINT64_MAX;
  sharedSearch = false;
}

void RaiseHelperStop() { helperStop.store(1, std::memory_order_relaxed); }

void ClearHelperStop() { helperStop.store(0, std::memory_order_relaxed); }

bool HelpersStopped() { return helperStop.load(std::memory_order_relaxed) != 0; }

uint64_t SearchedNodes() {
  uint64_t total = Searcher().helperIndex == 0 ? Thread().nodes : __atomic_load_n(mainNodes, __ATOMIC_RELAXED);
  for (int i = 0; i < helpers; i++) total += __atomic_load_n(helperNodeCounts[i], __ATOMIC_RELAXED);
  return total;
}

void OfferFinishedIteration(int depth) {
  if (depth < mainIteration.load(std::memory_order_relaxed) || Searcher().rootLine.count == 0) return;
  std::lock_guard<std::mutex> lock(*finishedLock);
  if (depth <= finishedDepth.load(std::memory_order_relaxed)) return;
  finishedIteration.depth = depth;
  finishedIteration.score = Searcher().lastRootScore;
  finishedIteration.line = Searcher().rootLine;
  finishedDepth.store(depth, std::memory_order_release);
}

int NextHelperIteration(int depth) {
  const int main = mainIteration.load(std::memory_order_relaxed);
  return depth + 1 > main ? depth + 1 : main;
}

void MainIterationStarts(int k) {
  if (sharedSearch) mainIteration.store(k, std::memory_order_relaxed);
}

bool IterationTakenOver() { return Searcher().helperIndex == 0 && takenOverFrom >= 0; }

bool TakeFinishedIteration(FinishedIteration& taken) {
  if (takenOverFrom < 0) return false;
  {
    std::lock_guard<std::mutex> lock(*finishedLock);
    taken = finishedIteration;
  }
  Thread().endSearch = takenOverFrom;
  takenOverFrom = -1;
  return true;
}

// The main thread's look at the helpers: an iteration a helper finished
// first cuts its own off.
static void MainThreadCheck() {
  if (!takeOverAllowed || takenOverFrom >= 0 || Thread().endSearch == STOP_NOW) return;
  if (finishedDepth.load(std::memory_order_acquire) < Thread().inSearch) return;
  takenOverFrom = Thread().endSearch;
  Thread().endSearch = STOP_NOW;
}

// A helper's look at the main thread: an iteration the main thread has
// gone past is cut off, and the helper goes on with a deeper one.
static void HelperCheck() {
  if (Thread().inSearch < mainIteration.load(std::memory_order_relaxed)) Thread().endSearch = STOP_NOW;
}

void NodeLimitReached() {
  if (!sharedSearch) {
    Thread().endSearch = STOP_NOW;
    return;
  }
  const uint64_t total = SearchedNodes();
  if (total >= searchNodeLimit) {
    // A helper that finds the limit reached stops every helper at once.
    if (Searcher().helperIndex != 0) RaiseHelperStop();
    Thread().endSearch = STOP_NOW;
    return;
  }
  if (Searcher().helperIndex == 0)
    MainThreadCheck();
  else
    HelperCheck();
  Searcher().nodeLimit = Thread().nodes + NodesToNextCheck(total);
}
