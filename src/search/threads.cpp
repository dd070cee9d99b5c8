// The helper threads: created when the setting changes, woken for each
// search with a copy of the root, stopped by the main thread.
#include "search/threads.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "base/poll.h"
#include "base/state.h"
#include "moves/makemove.h"
#include "search/hash.h"
#include "search/search.h"
#include "search/sharedsearch.h"
#include "search/think.h"


// A helper polls its stop this often (nodes - 1): well under a millisecond.
static const int HELPER_POLL_NODES = 1023;
// A deep search recurses far; every helper gets as much stack as the main
// thread usually has, and more.
static const size_t HELPER_STACK_BYTES = 16u << 20;

struct Helper {
  uintptr_t thread;
  int index;
  const uint64_t* nodes;  // the helper's node count (its Thread().nodes)
  unsigned seenJob;       // the last job it took
  bool running;           // it searches a job
  bool quit;              // it is to end
};

// What every helper searches: the root of the main thread's search, given
// out under the lock and read by each helper before it searches.
struct HelperJob {
  unsigned number;  // counts the jobs given out
  Board board;
  Move rootMoves[256];
  int rootMoveCount;
  int rootInCheck;
  int maxDepth;
  uint64_t nodeLimit;  // each helper's first share of the node limit
  int lastIrreversiblePly;
  int historyCount;  // records of the game (and the search up to the root)
  GameRecord history[GAME_HISTORY_SIZE];
};

// Allocated once and never freed: helpers may still wait on the lock while
// the process ends.
static std::mutex* poolLock = nullptr;
static std::condition_variable* jobGiven = nullptr;
static std::condition_variable* helperIdle = nullptr;
static HelperJob* job = nullptr;
static Helper* helpers[MAX_SEARCH_THREADS];
static int helperCount = 0;
static bool helpersRunning = false;  // a job was given and not yet stopped

int SearchThreads() { return helperCount + 1; }

int MaxSearchThreads() {
  const unsigned hardware = std::thread::hardware_concurrency();
  if (hardware == 0 || hardware > (unsigned)MAX_SEARCH_THREADS) return MAX_SEARCH_THREADS;
  return (int)hardware;
}

// A helper's poll: it only looks for its stop.
static void HelperPoll() {
  if (HelpersStopped()) Thread().endSearch = STOP_NOW;
}

// The iterative deepening of a helper thread on its copy of the root
// (rootMoves set), for at most maxDepth iterations or until its stop. Each
// iteration is one deeper than its last and never behind the main thread's;
// one the main thread has gone past is cut off, and one it ends by itself
// is offered to the main thread.
static void HelperSearch(Board& board, int maxDepth) {
  AgeHistoryAndKillers();
  for (int k = 1; k <= maxDepth; k = NextHelperIteration(k)) {
    Thread().inSearch = k;
    RootSearch(k, board);
    if (Thread().endSearch != STOP_NONE) {
      if (HelpersStopped()) break;
      Thread().endSearch = STOP_NONE;  // the main thread went past it
      continue;
    }
    OfferFinishedIteration(k);
    PromoteBestRootMove();
  }
  Thread().inSearch = 0;
}

static void HelperMain(void* argument) {
  Helper& helper = *static_cast<Helper*>(argument);
  Searcher().helperIndex = helper.index;
  ThisThread(inputPoll) = HelperPoll;
  Board board;
  std::unique_lock<std::mutex> lock(*poolLock);
  helper.nodes = &Thread().nodes;
  helperIdle->notify_all();
  for (;;) {
    jobGiven->wait(lock, [&] { return helper.quit || helper.seenJob != job->number; });
    if (helper.quit) break;
    helper.seenJob = job->number;
    helper.running = true;
    board = job->board;
    memcpy(Searcher().rootMoves, job->rootMoves, sizeof(Searcher().rootMoves));
    Searcher().rootMoveCount = job->rootMoveCount;
    Searcher().rootInCheck = job->rootInCheck;
    Thread().lastIrreversiblePly = job->lastIrreversiblePly;
    memcpy(Thread().gameHistory, job->history, (size_t)job->historyCount * sizeof(GameRecord));
    const int maxDepth = job->maxDepth;
    Searcher().nodeLimit = job->nodeLimit;
    lock.unlock();

    Thread().inPonder = 0;
    Thread().endSearch = HelpersStopped() ? STOP_NOW : STOP_NONE;
    Thread().pollnodes = HELPER_POLL_NODES;
    Thread().searchStartTime = 0;
    if (Thread().endSearch == STOP_NONE) HelperSearch(board, maxDepth);

    lock.lock();
    helper.running = false;
    helperIdle->notify_all();
  }
}

// Ends the helpers from index count on (they are idle).
static void EndHelpers(int count) {
  {
    std::lock_guard<std::mutex> lock(*poolLock);
    for (int i = count; i < helperCount; i++) helpers[i]->quit = true;
    jobGiven->notify_all();
  }
  for (int i = count; i < helperCount; i++) {
    JoinThread(helpers[i]->thread);
    delete helpers[i];
    helpers[i] = nullptr;
  }
  helperCount = count < helperCount ? count : helperCount;
}

int SetSearchThreads(int count) {
  const int most = MaxSearchThreads();
  if (count < 1) count = 1;
  if (count > most) count = most;
  if (poolLock == nullptr) {
    poolLock = new std::mutex;
    jobGiven = new std::condition_variable;
    helperIdle = new std::condition_variable;
    job = new HelperJob();
  }
  StopHelpers();
  const int wanted = count - 1;
  if (wanted > helperCount) BuildMoveTables();
  if (wanted < helperCount) EndHelpers(wanted);
  while (helperCount < wanted) {
    Helper* helper = new Helper();
    helper->index = helperCount + 1;
    helper->seenJob = job->number;
    helper->thread = StartThread(HelperMain, helper, HELPER_STACK_BYTES);
    if (helper->thread == 0) {
      delete helper;
      break;
    }
    std::unique_lock<std::mutex> lock(*poolLock);
    helperIdle->wait(lock, [&] { return helper->nodes != nullptr; });
    helpers[helperCount++] = helper;
  }
  const uint64_t* counts[MAX_SEARCH_THREADS];
  for (int i = 0; i < helperCount; i++) counts[i] = helpers[i]->nodes;
  SetHelperNodeCounts(counts, helperCount);
  return helperCount + 1;
}

void StartHelpers(const Board& board, int maxDepth, bool takeOver) {
  if (helperCount == 0) return;
  const uint64_t share = BeginSharedSearch(takeOver);
  // The helpers read the table's divisor: it is renewed here, not by them.
  if (hashDivisor.divisor != hashEntries) RenewHashDivisor();
  {
    std::lock_guard<std::mutex> lock(*poolLock);
    job->board = board;
    memcpy(job->rootMoves, Searcher().rootMoves, sizeof(job->rootMoves));
    job->rootMoveCount = Searcher().rootMoveCount;
    job->rootInCheck = Searcher().rootInCheck;
    job->maxDepth = maxDepth;
    job->nodeLimit = share;
    job->lastIrreversiblePly = Thread().lastIrreversiblePly;
    int count = board.gamePly + 1;
    if (count > GAME_HISTORY_SIZE || count < 0) count = GAME_HISTORY_SIZE;
    job->historyCount = count;
    memcpy(job->history, Thread().gameHistory, (size_t)count * sizeof(GameRecord));
    job->number++;
    ClearHelperStop();
    helpersRunning = true;
  }
  jobGiven->notify_all();
}

void StopHelpers() {
  if (!helpersRunning) return;
  RaiseHelperStop();
  std::unique_lock<std::mutex> lock(*poolLock);
  helperIdle->wait(lock, [] {
    for (int i = 0; i < helperCount; i++)
      if (helpers[i]->running || helpers[i]->seenJob != job->number) return false;
    return true;
  });
  helpersRunning = false;
  EndSharedSearch();
}
