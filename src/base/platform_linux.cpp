// What Linux does its own way of base/platform.h: standard input read from
// descriptor 0, the diversion of standard output through a stream of the C
// library, the binary's folder and the table's large pages. What it shares
// with the browser is in platform_posix.cpp.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/files.h"
#include "base/platform.h"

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

// Files and folders.

int BinaryFolder(char* path) {
  const ssize_t length = readlink("/proc/self/exe", path, PATH_SIZE - 1);
  if (length <= 0) return 0;
  path[length] = 0;
  char* slash = strrchr(path, '/');
  if (slash == nullptr) return 0;
  *slash = 0;
  return 1;
}

// Memory.

void* AllocateTableMemory(size_t bytes) {
  // Whole 2 MB pages, so that the system can back the table with large
  // pages: probes all over the table then miss the address cache far less.
  const size_t page = 2u << 20;
  bytes = (bytes + page - 1) / page * page;
  void* block = aligned_alloc(page, bytes);
  if (block != nullptr) madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}
