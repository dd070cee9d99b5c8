// What the threads of one search share, below the thread pool: every
// thread's node count and the node limit over them, the stop of the
// helpers, and the iteration a helper finished first, which the main thread
// takes as its own. The pool (threads.h) starts and ends a shared search;
// the search counts its nodes here, and the reports read the total.
// Uses the base, board and search's bottom (searcher.h) layers.
#pragma once

#include <cstdint>

#include "base/poll.h"
#include "base/state.h"
#include "search/searcher.h"

constexpr int MAX_SEARCH_THREADS = 64;

// The running thread's node count reached nodeLimit: with no helpers the
// search stops. With helpers, nodeLimit is also the thread's next look at
// the other threads: the search stops once the nodes of every thread reach
// the limit of the search, else the thread looks at the others' iterations
// and nodeLimit moves on.
void NodeLimitReached();

// Counts the node just entered: polls the input every pollnodes + 1 nodes
// and raises the stop once the node limit is reached. The count is stored
// as one whole word, since the main thread reads the helpers' counts.
inline void CountNode() {
  __atomic_store_n(&Thread().nodes, Thread().nodes + 1, __ATOMIC_RELAXED);
  if ((Thread().nodes & (uint64_t)(int64_t)Thread().pollnodes) == 0) PollInput();
  if (Thread().nodes >= Searcher().nodeLimit) NodeLimitReached();
}

// The nodes of the running (or last) search over every thread.
uint64_t SearchedNodes();

// The node counts (their Thread().nodes) of the helpers that exist, set by
// the thread pool whenever it changes, with every helper idle.
void SetHelperNodeCounts(const uint64_t* const* counts, int count);
// In the main thread, with every helper idle: a search on the helpers
// begins. Every thread's count starts from 0, the main thread's node limit
// (Searcher().nodeLimit) becomes the limit of the whole search and its first
// share the main thread's, which is returned for each helper. With takeOver
// set, an iteration a helper finishes first ends the main thread's own (see
// TakeFinishedIteration).
uint64_t BeginSharedSearch(bool takeOver);
// The shared search is over (every helper idle again).
void EndSharedSearch();

// The helpers' stop: raised to end the search on every helper, cleared
// before a new one.
void RaiseHelperStop();
void ClearHelperStop();
// In a helper: whether the search is over (not just its iteration cut off).
bool HelpersStopped();

// An iteration a helper searched to its end: its depth (plies), score and
// line.
struct FinishedIteration {
  int depth;
  int score;
  Line line;
};

// In a helper, after iteration depth ended by itself: offers its score and
// line (Searcher().lastRootScore, rootLine) to the main thread.
void OfferFinishedIteration(int depth);
// The iteration a helper is to search next, after its iteration depth
// (ended or cut off): one further, and never behind the main thread.
int NextHelperIteration(int depth);
// In the main thread: its iteration k begins.
void MainIterationStarts(int k);
// In the main thread, after its iteration came back: whether it was cut off
// because a helper had finished that iteration or a deeper one first. If
// so, taken is the helper's iteration and the main thread's stop level is
// what it was before the cut (STOP_NONE when nothing else stopped it).
bool TakeFinishedIteration(FinishedIteration& taken);
// Whether the running thread is the main thread and its iteration has been
// cut off for a helper's finished one.
bool IterationTakenOver();
