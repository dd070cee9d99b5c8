// What the engine needs of the system on Linux and other POSIX systems:
// standard input and output, file status, the user's and the binary's
// folders, the table's memory and threads. The Windows counterpart is
// platform_windows.cpp; the portable code above calls only the functions of
// the base headers.
#ifndef _WIN32

#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/files.h"
#include "base/output.h"
#include "base/poll.h"
#include "base/state.h"

// Standard input.

int StandardInputWaiting() {
  struct pollfd p = {0, POLLIN, 0};
  const int ready = poll(&p, 1, 0);
  if (ready < 0) return errno == EINTR ? 0 : 1;  // a failed query counts as readable
  return ready > 0 ? 1 : 0;
}

int ReadStandardInput(char* buffer, int size) {
  for (;;) {
    const ssize_t got = read(0, buffer, (size_t)size);
    if (got >= 0) return (int)got;
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      // A non-blocking descriptor inherited from the parent: wait for it.
      struct pollfd p = {0, POLLIN, 0};
      poll(&p, 1, -1);
      continue;
    }
    return -1;
  }
}

// Standard output. A diversion replaces the C library's stdout by a stream
// whose writes go to the sink; descriptor 1 stays the real output.

void SetUpStandardStreams() {}

static void (*outputSink)(const char* data, size_t size) = nullptr;
static FILE* undivertedStdout = nullptr;

static ssize_t WriteToSink(void*, const char* data, size_t size) {
  outputSink(data, size);
  return (ssize_t)size;
}

int DivertStandardOutput(void (*sink)(const char* data, size_t size)) {
  if (undivertedStdout != nullptr) return 0;
  fflush(stdout);
  cookie_io_functions_t functions = {nullptr, WriteToSink, nullptr, nullptr};
  FILE* diverted = fopencookie(nullptr, "w", functions);
  if (diverted == nullptr) return 0;
  setvbuf(diverted, nullptr, _IONBF, 0);
  outputSink = sink;
  undivertedStdout = stdout;
  stdout = diverted;
  return 1;
}

void FlushStandardOutput() { fflush(stdout); }

// The diversion's stream hands text to the sink as it is written.
void DeliverInOrder(void (*deliver)(const char* data, size_t size), const char* data, size_t size) {
  fflush(stdout);
  deliver(data, size);
}

void EndStandardOutputDiversion() {
  if (undivertedStdout == nullptr) return;
  fclose(stdout);
  stdout = undivertedStdout;
  undivertedStdout = nullptr;
  outputSink = nullptr;
}

void WriteStandardOutput(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(1, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= (size_t)written;
  }
}

long long ProcessId() { return (long long)getpid(); }

// Files and folders.

const char folderSeparator = '/';
const int settingsBesideBinaryFirst = 0;

int NameStatus(const char* name, long long* size) {
  struct stat info;
  if (stat(name, &info) != 0) return errno == ENOENT ? NAME_MISSING : NAME_UNKNOWN;
  if (!S_ISREG(info.st_mode)) return NAME_OTHER;
  if (size != nullptr) *size = (long long)info.st_size;
  return NAME_REGULAR;
}

int UserFolder(char* path, int create) {
  const char* home = getenv("HOME");
  if (home == nullptr || home[0] == 0) return 0;
  if (!JoinPath(path, home, ".quorvel")) return 0;
  if (create) mkdir(path, 0755);
  return 1;
}

int BinaryFolder(char* path) {
  const ssize_t length = readlink("/proc/self/exe", path, PATH_SIZE - 1);
  if (length <= 0) return 0;
  path[length] = 0;
  char* slash = strrchr(path, '/');
  if (slash == nullptr) return 0;
  *slash = 0;
  return 1;
}

// Memory and threads.

void* AllocateTableMemory(size_t bytes) {
  // Whole 2 MB pages, so that the system can back the table with large
  // pages: probes all over the table then miss the address cache far less.
  const size_t page = 2u << 20;
  bytes = (bytes + page - 1) / page * page;
  void* block = aligned_alloc(page, bytes);
  if (block != nullptr) madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}

void FreeTableMemory(void* block) { free(block); }

namespace {
struct ThreadStart {
  void (*body)(void*);
  void* argument;
};
}  // namespace

static void* RunThread(void* start) {
  const ThreadStart given = *(ThreadStart*)start;
  delete (ThreadStart*)start;
  given.body(given.argument);
  return nullptr;
}

uintptr_t StartThread(void (*body)(void*), void* argument, size_t stackBytes) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stackBytes);
  ThreadStart* start = new ThreadStart{body, argument};
  pthread_t thread;
  const int failed = pthread_create(&thread, &attributes, RunThread, start);
  pthread_attr_destroy(&attributes);
  if (failed) {
    delete start;
    return 0;
  }
  return (uintptr_t)thread;
}

void JoinThread(uintptr_t thread) { pthread_join((pthread_t)thread, nullptr); }

#endif  // !_WIN32
