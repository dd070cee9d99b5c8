// What the browser does its own way of base/platform.h, when the engine runs
// as WebAssembly (built with emscripten, make web): in a browser's Web
// Worker, or under node for the benchmark and the tests. Its JavaScript
// half, platform_emscripten.js, hands the engine its input; what it shares
// with Linux (threads, file status, the user's folder) is in
// platform_posix.cpp.
//
// Standard input is a queue of bytes in the engine's memory. The worker's
// message handler (or node's standard input) adds to it through
// QueueStandardInput; the engine reads from it. Two builds:
//
// - threads (-pthread, the page cross-origin isolated): the engine's main
//   runs on a thread of its own, and the worker's own thread only takes
//   messages and fills the queue. The search's input poll looks at the
//   queue's byte count, shared memory, so a "stop" reaches a running search
//   at its next poll. The helpers of the parallel search are threads too.
// - one thread (no shared memory, the page not isolated): the engine runs on
//   the worker's thread itself and is built with Asyncify, so that the input
//   poll can hand the thread back to the worker's message loop for a moment
//   (every POLL_YIELD_SECONDS of a search) and pick up what arrived
//   meanwhile.
//
// Standard output: descriptor 1 is the worker's message channel (each line
// one message to the page) or node's standard output. Writes to it pass
// through __wrap___wasi_fd_write below (linked with --wrap), where a
// diversion takes them on the engine's own thread.
#include <emscripten.h>
#include <wasi/api.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/clock.h"
#include "base/platform.h"

// Standard input.

// The bytes queued and not yet read, and whether the input has ended.
static std::mutex inputLock;
static std::condition_variable inputArrived;
static char* inputBytes = nullptr;
static size_t inputCount = 0;
static size_t inputCapacity = 0;
static std::atomic<size_t> inputWaiting{0};
static std::atomic<int> inputEnded{0};

// Called by the JavaScript half with what the page sent (a UCI line with its
// line end) or what node read; a negative size ends the input.
extern "C" EMSCRIPTEN_KEEPALIVE void QueueStandardInput(const char* data, int size) {
  {
    std::lock_guard<std::mutex> lock(inputLock);
    if (size < 0) {
      inputEnded.store(1);
    } else if (size > 0) {
      if (inputCount + (size_t)size > inputCapacity) {
        size_t capacity = inputCapacity == 0 ? 65536 : inputCapacity;
        while (capacity < inputCount + (size_t)size) capacity *= 2;
        char* grown = (char*)realloc(inputBytes, capacity);
        if (grown == nullptr) return;  // the line is lost, the engine goes on
        inputBytes = grown;
        inputCapacity = capacity;
      }
      memcpy(inputBytes + inputCount, data, (size_t)size);
      inputCount += (size_t)size;
      inputWaiting.store(inputCount);
    }
  }
  inputArrived.notify_all();
}

// Moves up to size queued bytes into buffer; the count moved.
static int TakeQueuedInput(char* buffer, int size) {
  std::lock_guard<std::mutex> lock(inputLock);
  size_t count = inputCount < (size_t)size ? inputCount : (size_t)size;
  memcpy(buffer, inputBytes, count);
  memmove(inputBytes, inputBytes + count, inputCount - count);
  inputCount -= count;
  inputWaiting.store(inputCount);
  return (int)count;
}

#ifdef __EMSCRIPTEN_PTHREADS__

int StandardInputWaiting() { return inputWaiting.load() > 0 || inputEnded.load() ? 1 : 0; }

int ReadStandardInput(char* buffer, int size) {
  {
    std::unique_lock<std::mutex> lock(inputLock);
    inputArrived.wait(lock, [] { return inputCount > 0 || inputEnded.load(); });
  }
  return TakeQueuedInput(buffer, size);
}

#else

// How long a search keeps the thread before it lets the worker take its
// messages, and how long an idle engine sleeps between looks at the queue.
static const double POLL_YIELD_SECONDS = 0.05;
static const int IDLE_SLEEP_MS = 10;
static double lastYield = 0;

int StandardInputWaiting() {
  if (inputWaiting.load() == 0 && !inputEnded.load() && ElapsedSince(lastYield) >= POLL_YIELD_SECONDS) {
    emscripten_sleep(0);
    lastYield = ReadClock();
  }
  return inputWaiting.load() > 0 || inputEnded.load() ? 1 : 0;
}

int ReadStandardInput(char* buffer, int size) {
  while (inputWaiting.load() == 0 && !inputEnded.load()) emscripten_sleep(IDLE_SLEEP_MS);
  lastYield = ReadClock();
  return TakeQueuedInput(buffer, size);
}

#endif

// Standard output.

extern "C" __wasi_errno_t __real___wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs, size_t count,
                                                 __wasi_size_t* written);

static void (*outputSink)(const char* data, size_t size) = nullptr;

// Every write of the C library to a descriptor comes here: standard output
// goes to the diversion's sink while one is on.
extern "C" __wasi_errno_t __wrap___wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs, size_t count,
                                                 __wasi_size_t* written) {
  if (fd != 1 || outputSink == nullptr) return __real___wasi_fd_write(fd, iovs, count, written);
  size_t total = 0;
  for (size_t i = 0; i < count; i++) {
    outputSink((const char*)iovs[i].buf, iovs[i].buf_len);
    total += iovs[i].buf_len;
  }
  *written = (__wasi_size_t)total;
  return __WASI_ERRNO_SUCCESS;
}

int DivertStandardOutput(void (*sink)(const char* data, size_t size)) {
  if (outputSink != nullptr) return 0;
  fflush(stdout);
  outputSink = sink;
  return 1;
}

void EndStandardOutputDiversion() {
  fflush(stdout);
  outputSink = nullptr;
}

void WriteStandardOutput(const char* data, size_t size) {
  __wasi_ciovec_t piece = {(const uint8_t*)data, size};
  __wasi_size_t written = 0;
  __real___wasi_fd_write(1, &piece, 1, &written);
}

// Files and folders: the worker's own file system in memory, where the page
// puts a book the user picks. Nothing of it outlives the page.

// The engine is no file of the worker's file system.
int BinaryFolder(char*) { return 0; }

// Memory. It grows up to the browser's limit for WebAssembly (4 GB); a
// table that does not fit is refused and the old one kept.

void* AllocateTableMemory(size_t bytes) { return aligned_alloc(64, (bytes + 63) / 64 * 64); }
