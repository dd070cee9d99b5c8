// What Linux and the browser share of base/platform.h: POSIX threads, file
// status, the user's folder, the process id and the standard output calls
// that are the same on both. platform_linux.cpp and platform_emscripten.cpp
// hold what each does its own way.
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/files.h"
#include "base/platform.h"

// Standard output.

void SetUpStandardStreams() {}

void FlushStandardOutput() { fflush(stdout); }

// The diversion hands text to the sink as it is written, so what was written
// before has reached it once the stream is flushed.
void DeliverInOrder(void (*deliver)(const char* data, size_t size), const char* data, size_t size) {
  fflush(stdout);
  deliver(data, size);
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

// Memory and threads.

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

// The browser's one-thread build has no threads: its C library's
// pthread_create refuses every thread, so none starts.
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
