// Everything of base/platform.h on Windows: standard input (a console or a
// pipe) and output, file status, the user's and the binary's folders, the
// table's memory and threads.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/files.h"
#include "base/platform.h"

// Standard input: a console or a pipe (anything that is not a console reads
// as a pipe: a file given as input makes every query fail, which counts as
// input waiting). Learnt at the first use, and again when descriptor 0 has
// been given another handle; a console then gets no window and mouse events,
// and what was typed before is dropped.

static HANDLE inputHandle = INVALID_HANDLE_VALUE;
static int inputIsConsole = 0;

static void LearnStandardInput() {
  const HANDLE handle = (HANDLE)_get_osfhandle(0);
  if (handle == inputHandle) return;
  inputHandle = handle;
  DWORD mode = 0;
  inputIsConsole = GetConsoleMode(inputHandle, &mode) ? 1 : 0;
  if (inputIsConsole) {
    SetConsoleMode(inputHandle, mode & ~(DWORD)(ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT));
    FlushConsoleInputBuffer(inputHandle);
  }
}

// A console line can be read without waiting once its Enter has been
// pressed: among the pending events is a key press of Enter. (Reading
// sooner would wait for the rest of the line, and the search with it.)
static int ConsoleLineWaiting() {
  DWORD events = 0;
  if (!GetNumberOfConsoleInputEvents(inputHandle, &events)) return 1;
  if (events <= 1) return 0;
  INPUT_RECORD records[128];
  DWORD peeked = 0;
  if (!PeekConsoleInputA(inputHandle, records, events < 128 ? events : 128, &peeked)) return 1;
  for (DWORD i = 0; i < peeked; i++) {
    const INPUT_RECORD& r = records[i];
    if (r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown && r.Event.KeyEvent.wVirtualKeyCode == VK_RETURN)
      return (int)events;
  }
  // More events than were looked at: the line may be further on.
  return events > peeked ? (int)events : 0;
}

// A pipe that cannot be asked how much it holds (wine gives a Linux pipe
// that way, when a Linux program such as xboard or fastchess starts the
// engine under wine) is read by a thread of its own into a buffer, and the
// test looks at the buffer; what the engine reads then comes from there.
static bool inputThreadOn = false;
static SRWLOCK inputLock = SRWLOCK_INIT;
static CONDITION_VARIABLE inputArrived = CONDITION_VARIABLE_INIT;
static CONDITION_VARIABLE inputTaken = CONDITION_VARIABLE_INIT;
static char inputBuffer[1 << 16];
static int inputLength = 0;
static int inputEnd = 0;  // 1 at the end of input, -1 after a failed read

static unsigned __stdcall ReadStandardInputAhead(void*) {
  char chunk[4096];
  for (;;) {
    DWORD got = 0;
    const BOOL read = ReadFile(inputHandle, chunk, sizeof chunk, &got, nullptr);
    const DWORD error = read ? 0 : GetLastError();
    AcquireSRWLockExclusive(&inputLock);
    if (!read || got == 0) {
      inputEnd = !read && error != ERROR_BROKEN_PIPE ? -1 : 1;
      ReleaseSRWLockExclusive(&inputLock);
      WakeAllConditionVariable(&inputArrived);
      return 0;
    }
    while (inputLength + (int)got > (int)sizeof inputBuffer)
      SleepConditionVariableSRW(&inputTaken, &inputLock, INFINITE, 0);
    memcpy(inputBuffer + inputLength, chunk, got);
    inputLength += (int)got;
    ReleaseSRWLockExclusive(&inputLock);
    WakeAllConditionVariable(&inputArrived);
  }
}

static bool StartInputThread() {
  const HANDLE thread = (HANDLE)_beginthreadex(nullptr, 0, ReadStandardInputAhead, nullptr, 0, nullptr);
  if (thread == nullptr) return false;
  CloseHandle(thread);
  inputThreadOn = true;
  return true;
}

int StandardInputWaiting() {
  if (!inputThreadOn) {
    LearnStandardInput();
    if (inputIsConsole) return ConsoleLineWaiting();
    DWORD bytes = 0;
    if (PeekNamedPipe(inputHandle, nullptr, 0, nullptr, &bytes, nullptr))
      return bytes == 0 ? 0 : bytes > INT_MAX ? INT_MAX : (int)bytes;
    // A pipe whose writer has gone (the read then meets the end of input),
    // and a file, whose reads never wait, count as waiting.
    if (GetLastError() == ERROR_BROKEN_PIPE || GetFileType(inputHandle) == FILE_TYPE_DISK) return 1;
    if (!StartInputThread()) return 1;
  }
  AcquireSRWLockExclusive(&inputLock);
  const int waiting = inputLength > 0 ? inputLength : inputEnd != 0 ? 1 : 0;
  ReleaseSRWLockExclusive(&inputLock);
  return waiting;
}

int ReadStandardInput(char* buffer, int size) {
  if (!inputThreadOn) {
    LearnStandardInput();
    DWORD got = 0;
    if (ReadFile(inputHandle, buffer, (DWORD)size, &got, nullptr)) return (int)got;
    // A pipe whose writer has gone is the end of input.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  AcquireSRWLockExclusive(&inputLock);
  while (inputLength == 0 && inputEnd == 0) SleepConditionVariableSRW(&inputArrived, &inputLock, INFINITE, 0);
  int taken = inputLength < size ? inputLength : size;
  if (taken > 0) {
    memcpy(buffer, inputBuffer, (size_t)taken);
    memmove(inputBuffer, inputBuffer + taken, (size_t)(inputLength - taken));
    inputLength -= taken;
  } else {
    taken = inputEnd < 0 ? -1 : 0;
  }
  ReleaseSRWLockExclusive(&inputLock);
  WakeAllConditionVariable(&inputTaken);
  return taken;
}

// Standard output. A diversion gives the C library's stdout the writing end
// of a pipe in place of descriptor 1, which stays the real output (as on
// Linux, where stdout is replaced); a reader thread hands what comes out of
// the pipe to the sink. What must follow the text written before it (a
// protocol line, a log line: DeliverInOrder) goes into the same pipe as a
// record, which the reader hands to its own routine when it comes to it: the
// engine never waits for the reader, but at a flush (a record that only
// wakes the flush).
#ifdef _UCRT
#error "The diversion of standard output needs msvcrt's FILE record (its _file field)."
#endif

void SetUpStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// A record: a zero byte, RECORD_MAGIC, the routine's number (0 for a flush's
// mark) and the length of the data (4 bytes each), then the data. A zero
// byte not followed by the magic (printed by the engine) is text.
static const char RECORD_MAGIC[8] = {'\x7f', 'Q', 'v', 'R', 'e', 'c', 'r', 'd'};
constexpr int RECORD_HEAD = 1 + (int)sizeof RECORD_MAGIC + 4 + 4;
using Delivery = void (*)(const char* data, size_t size);
static Delivery deliveries[8];  // the routines records name, from number 1
static int deliveryCount = 0;

static void (*outputSink)(const char* data, size_t size) = nullptr;
static int pipeWriting = -1;  // descriptors of the pipe's two ends
static int pipeReading = -1;
static HANDLE readerThread = nullptr;
static SRWLOCK flushLock = SRWLOCK_INIT;
static CONDITION_VARIABLE flushReached = CONDITION_VARIABLE_INIT;
static volatile LONG64 marksWritten = 0;
static LONG64 marksRead = 0;

static void MarkReached() {
  AcquireSRWLockExclusive(&flushLock);
  marksRead++;
  ReleaseSRWLockExclusive(&flushLock);
  WakeAllConditionVariable(&flushReached);
}

// Hands out what the reader has collected: text to the sink, records to
// their routines. Keeps an unfinished record (or what may start one) for
// the next read; at the end of the pipe everything is text.
static size_t HandOut(const char* data, size_t size, bool ended) {
  size_t at = 0;
  while (at < size) {
    const char* zero = (const char*)memchr(data + at, 0, size - at);
    const size_t text = zero != nullptr ? (size_t)(zero - data) : size;
    if (text > at) outputSink(data + at, text - at);
    at = text;
    if (zero == nullptr) break;
    const size_t left = size - at;
    const size_t compared = left - 1 < sizeof RECORD_MAGIC ? left - 1 : sizeof RECORD_MAGIC;
    if (memcmp(data + at + 1, RECORD_MAGIC, compared) != 0) {
      outputSink(data + at, 1);  // a zero byte of the text
      at++;
      continue;
    }
    if (left < (size_t)RECORD_HEAD) return ended ? size : at;
    uint32_t number, length;
    memcpy(&number, data + at + 1 + sizeof RECORD_MAGIC, 4);
    memcpy(&length, data + at + 1 + sizeof RECORD_MAGIC + 4, 4);
    if (left < (size_t)RECORD_HEAD + length) return ended ? size : at;
    if (number == 0)
      MarkReached();
    else if (number <= (uint32_t)__atomic_load_n(&deliveryCount, __ATOMIC_ACQUIRE))
      deliveries[number - 1](data + at + RECORD_HEAD, length);
    at += (size_t)RECORD_HEAD + length;
  }
  return size;
}

static unsigned __stdcall ReadDivertedOutput(void*) {
  // Unfinished records wait here; the buffer grows for a long one.
  size_t capacity = 1 << 16, held = 0;
  char* buffer = (char*)malloc(capacity);
  for (;;) {
    if (buffer == nullptr) break;
    if (capacity - held < 4096) {
      char* larger = (char*)realloc(buffer, capacity * 2);
      if (larger == nullptr) break;
      buffer = larger;
      capacity *= 2;
    }
    const int got = _read(pipeReading, buffer + held, (unsigned)(capacity - held));
    if (got <= 0) {
      HandOut(buffer, held, true);
      break;
    }
    held += (size_t)got;
    const size_t used = HandOut(buffer, held, false);
    memmove(buffer, buffer + used, held - used);
    held -= used;
  }
  free(buffer);
  // The pipe has ended: no flush waits for a reader that has gone.
  AcquireSRWLockExclusive(&flushLock);
  marksRead = LLONG_MAX;
  ReleaseSRWLockExclusive(&flushLock);
  WakeAllConditionVariable(&flushReached);
  return 0;
}

// Writes a record for routine number (0: a mark) into the pipe, behind what
// stdout holds. False when it cannot be written.
static bool WriteRecord(uint32_t number, const char* data, size_t size) {
  fflush(stdout);
  char head[RECORD_HEAD];
  head[0] = 0;
  memcpy(head + 1, RECORD_MAGIC, sizeof RECORD_MAGIC);
  const uint32_t length = (uint32_t)size;
  memcpy(head + 1 + sizeof RECORD_MAGIC, &number, 4);
  memcpy(head + 1 + sizeof RECORD_MAGIC + 4, &length, 4);
  if (_write(pipeWriting, head, RECORD_HEAD) != RECORD_HEAD) return false;
  while (size > 0) {
    const int written = _write(pipeWriting, data, (unsigned)(size > (1u << 20) ? 1u << 20 : size));
    if (written <= 0) return false;
    data += written;
    size -= (size_t)written;
  }
  return true;
}

// What is written before the process ends reaches the output.
static void FlushAtExit() { FlushStandardOutput(); }

int DivertStandardOutput(void (*sink)(const char* data, size_t size)) {
  if (readerThread != nullptr) return 0;
  fflush(stdout);
  int ends[2];
  if (_pipe(ends, 1 << 16, _O_BINARY | _O_NOINHERIT) != 0) return 0;
  outputSink = sink;
  pipeReading = ends[0];
  pipeWriting = ends[1];
  marksRead = marksWritten;
  readerThread = (HANDLE)_beginthreadex(nullptr, 0, ReadDivertedOutput, nullptr, 0, nullptr);
  if (readerThread == nullptr) {
    _close(pipeReading);
    _close(pipeWriting);
    pipeReading = pipeWriting = -1;
    return 0;
  }
  stdout->_file = pipeWriting;
  static bool atExit = false;
  if (!atExit) atExit = atexit(FlushAtExit) == 0;
  return 1;
}

void DeliverInOrder(void (*deliver)(const char* data, size_t size), const char* data, size_t size) {
  if (readerThread == nullptr) {
    fflush(stdout);
    deliver(data, size);
    return;
  }
  // The routine's number (the diversion is only ever on the main thread).
  int number = 0;
  while (number < deliveryCount && deliveries[number] != deliver) number++;
  if (number == deliveryCount) {
    if (deliveryCount == (int)(sizeof deliveries / sizeof deliveries[0])) return;
    deliveries[deliveryCount] = deliver;
    __atomic_store_n(&deliveryCount, deliveryCount + 1, __ATOMIC_RELEASE);
  }
  WriteRecord((uint32_t)number + 1, data, size);
}

void FlushStandardOutput() {
  fflush(stdout);
  if (readerThread == nullptr) return;
  const LONG64 mark = InterlockedIncrement64(&marksWritten);
  if (!WriteRecord(0, nullptr, 0)) return;
  AcquireSRWLockExclusive(&flushLock);
  while (marksRead < mark) SleepConditionVariableSRW(&flushReached, &flushLock, INFINITE, 0);
  ReleaseSRWLockExclusive(&flushLock);
}

void EndStandardOutputDiversion() {
  if (readerThread == nullptr) return;
  FlushStandardOutput();
  stdout->_file = 1;
  // The reader meets the end of the pipe and ends.
  _close(pipeWriting);
  WaitForSingleObject(readerThread, INFINITE);
  CloseHandle(readerThread);
  _close(pipeReading);
  readerThread = nullptr;
  pipeReading = pipeWriting = -1;
  outputSink = nullptr;
}

void WriteStandardOutput(const char* data, size_t size) {
  while (size > 0) {
    const int chunk = size > (1u << 30) ? 1 << 30 : (int)size;
    const int written = _write(1, data, (unsigned)chunk);
    if (written <= 0) return;
    data += written;
    size -= (size_t)written;
  }
}

long long ProcessId() { return (long long)GetCurrentProcessId(); }

// Files and folders.

const char folderSeparator = '\\';
const int settingsBesideBinaryFirst = 1;

int NameStatus(const char* name, long long* size) {
  // Opened for no access at all, only to be looked at (folders too).
  HANDLE file = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? NAME_MISSING : NAME_UNKNOWN;
  }
  int status = NAME_OTHER;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    status = NAME_REGULAR;
    if (size != nullptr) *size = (long long)(((unsigned long long)info.nFileSizeHigh << 32) | info.nFileSizeLow);
  }
  CloseHandle(file);
  return status;
}

int UserFolder(char* path, int create) {
  const char* appData = getenv("APPDATA");
  if (appData == nullptr || appData[0] == 0) return 0;
  if (!JoinPath(path, appData, "Quorvel")) return 0;
  if (create) CreateDirectoryA(path, nullptr);
  return 1;
}

int BinaryFolder(char* path) {
  const DWORD length = GetModuleFileNameA(nullptr, path, PATH_SIZE);
  if (length == 0 || length >= PATH_SIZE) return 0;
  char* separator = strrchr(path, '\\');
  if (separator == nullptr) return 0;
  *separator = 0;
  return 1;
}

// Memory and threads.

void* AllocateTableMemory(size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreeTableMemory(void* block) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

namespace {
struct ThreadStart {
  void (*body)(void*);
  void* argument;
};
}  // namespace

static unsigned __stdcall RunThread(void* start) {
  const ThreadStart given = *(ThreadStart*)start;
  delete (ThreadStart*)start;
  given.body(given.argument);
  return 0;
}

uintptr_t StartThread(void (*body)(void*), void* argument, size_t stackBytes) {
  ThreadStart* start = new ThreadStart{body, argument};
  const uintptr_t thread =
      _beginthreadex(nullptr, (unsigned)stackBytes, RunThread, start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == 0) delete start;
  return thread;
}

void JoinThread(uintptr_t thread) {
  WaitForSingleObject((HANDLE)thread, INFINITE);
  CloseHandle((HANDLE)thread);
}
