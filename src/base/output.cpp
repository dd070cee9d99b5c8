// The log file and the output routine.
#include "base/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "base/files.h"
#include "base/state.h"

// A log past this size at start-up is moved to Quorvel.log.1 (replacing
// the one before), so that the log never grows without bound.
static const long LOG_ROTATE_BYTES = 4000000;

char logName[PATH_SIZE];

// Opens folder/Quorvel.log for appending, after moving it aside when it has
// grown past the limit.
static FILE* AppendLogIn(const char* folder) {
  char name[PATH_SIZE];
  int length = snprintf(name, sizeof name, "%s/Quorvel.log", folder);
  if (length < 0 || length >= (int)sizeof name - 2) return nullptr;
  struct stat info;
  if (stat(name, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > LOG_ROTATE_BYTES) {
    char old[PATH_SIZE + 2];
    snprintf(old, sizeof old, "%s.1", name);
    rename(name, old);
  }
  if (!IsWritableName(name)) return nullptr;
  FILE* file = fopen(name, "a");
  if (file != nullptr) memcpy(logName, name, (size_t)length + 1);
  return file;
}

int OpenLog() {
  logName[0] = 0;
  logFile = AppendLogIn(".");
  char folder[PATH_SIZE];
  if (logFile == nullptr && UserFolder(folder, 1)) logFile = AppendLogIn(folder);
  if (logFile == nullptr) {
    printf("Cannot create log file.\n");
    return 1;
  }
  if (strcmp(logName, "./Quorvel.log") != 0) printf("# Log: %s\n", logName);
  // Each run begins with its own header: several runs (and two engines
  // started in one folder) share the file.
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  fprintf(logFile, "==== %s, process %ld, started %04d-%02d-%02d %02d:%02d:%02d ====\n", VERSION_TEXT,
          (long)getpid(), local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
          local.tm_sec);
  fprintf(logFile, "[Date \"%d.%d.%d\"]\n", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  fflush(logFile);
  return 0;
}

void CloseLog() {
  if (logFile != nullptr) fclose(logFile);
  logFile = nullptr;
}

// Standard output goes to the log only (see KeepConsoleInLog).
static int consoleInLog = 0;

int KeepConsoleInLog(int on) {
  int was = consoleInLog;
  consoleInLog = on;
  return was;
}

void Output(int mask, const char* format, ...) {
  va_list args;
  // The console's copy would land in the log a second time.
  if (consoleInLog && (mask & OUT_LOG)) mask &= ~OUT_CONSOLE;
  if (mask & OUT_CONSOLE) {
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
  }
  if ((mask & OUT_LOG) && logFile != nullptr) {
    va_start(args, format);
    vfprintf(logFile, format, args);
    va_end(args);
    fflush(logFile);
  }
  if ((mask & OUT_EPD) && epdLogFile != nullptr) {
    va_start(args, format);
    vfprintf(epdLogFile, format, args);
    va_end(args);
    fflush(epdLogFile);
  }
}

// Held start-up output: the lines written while held, and the standard
// output they are released to.
static FILE* heldStdout = nullptr;
static char* heldText = nullptr;
static size_t heldLength = 0;
static size_t heldCapacity = 0;

static ssize_t WriteHeld(void*, const char* data, size_t size) {
  if (heldLength + size > heldCapacity) {
    size_t capacity = heldCapacity == 0 ? 4096 : heldCapacity;
    while (capacity < heldLength + size) capacity *= 2;
    char* grown = (char*)realloc(heldText, capacity);
    if (grown == nullptr) return (ssize_t)size;  // dropped: start-up remarks only
    heldText = grown;
    heldCapacity = capacity;
  }
  memcpy(heldText + heldLength, data, size);
  heldLength += size;
  return (ssize_t)size;
}

void HoldConsole() {
  if (heldStdout != nullptr) return;
  fflush(stdout);
  cookie_io_functions_t functions = {nullptr, WriteHeld, nullptr, nullptr};
  FILE* held = fopencookie(nullptr, "w", functions);
  if (held == nullptr) return;
  setvbuf(held, nullptr, _IONBF, 0);
  heldStdout = stdout;
  stdout = held;
}

void ReleaseConsole(int how) {
  if (heldStdout == nullptr) return;
  fclose(stdout);
  stdout = heldStdout;
  heldStdout = nullptr;
  size_t start = 0;
  while (start < heldLength) {
    const char* newline = (const char*)memchr(heldText + start, '\n', heldLength - start);
    size_t end = newline ? (size_t)(newline - heldText) : heldLength;
    int length = (int)(end - start);
    const char* line = heldText + start;
    if (how == HELD_TO_LOG) {
      if (logFile != nullptr) fprintf(logFile, "%.*s\n", length, line);
    } else {
      const char* mark = how == HELD_AS_COMMENTS && (length == 0 || line[0] != '#') ? "# " : "";
      printf("%s%.*s\n", mark, length, line);
    }
    start = end + 1;
  }
  if (logFile != nullptr) fflush(logFile);
  free(heldText);
  heldText = nullptr;
  heldLength = heldCapacity = 0;
}

// Protocol output: standard output becomes a stream whose lines are
// prefixed and written to descriptor 1, where the protocol lines go too.
static const char* linePrefix = "";
// Commented output: the test of protocol lines; nullptr for prefixed output.
static int (*protocolLineTest)(const char* line) = nullptr;
static char pendingText[1024];  // the unfinished line of standard output
static size_t pendingLength = 0;

static void WriteAll(const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(1, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= (size_t)written;
  }
}

// Writes the pending text as one prefixed line (to the log instead while
// the console is kept there).
static void WritePendingLine() {
  if (consoleInLog) {
    if (logFile != nullptr) {
      fprintf(logFile, "%.*s\n", (int)pendingLength, pendingText);
      fflush(logFile);
    }
    pendingLength = 0;
    return;
  }
  char text[sizeof(pendingText) + 1];
  memcpy(text, pendingText, pendingLength);
  text[pendingLength] = 0;
  const char* prefix = linePrefix;
  if (protocolLineTest != nullptr) prefix = text[0] == '#' || text[0] == 0 || protocolLineTest(text) ? "" : "# ";
  char line[sizeof(pendingText) + 64];
  int length = snprintf(line, sizeof line, "%s%s\n", prefix, text);
  if (length > (int)sizeof line - 1) length = (int)sizeof line - 1;
  WriteAll(line, (size_t)length);
  pendingLength = 0;
}

static ssize_t WritePrefixed(void*, const char* data, size_t size) {
  for (size_t i = 0; i < size; i++) {
    char c = data[i];
    if (c == '\n') {
      if (pendingLength > 0 || protocolLineTest != nullptr) WritePendingLine();
    } else if (c != '\r') {
      // A longer line goes out in pieces, each a line of its own.
      if (pendingLength == sizeof(pendingText)) WritePendingLine();
      pendingText[pendingLength++] = c;
    }
  }
  return (ssize_t)size;
}

// Standard output becomes the line-splitting stream (once; later calls only
// change how its lines are marked).
// The standard output the process started with, while it is split.
static FILE* unsplitStdout = nullptr;

static void SplitStandardOutput() {
  if (unsplitStdout != nullptr) return;
  cookie_io_functions_t functions = {nullptr, WritePrefixed, nullptr, nullptr};
  FILE* prefixed = fopencookie(nullptr, "w", functions);
  if (prefixed == nullptr) return;
  setvbuf(prefixed, nullptr, _IONBF, 0);
  unsplitStdout = stdout;
  stdout = prefixed;
}

void PlainOutput() {
  ReleaseConsole(HELD_AS_IS);
  consoleInLog = 0;
  if (unsplitStdout == nullptr) return;
  if (pendingLength > 0) WritePendingLine();
  fclose(stdout);
  stdout = unsplitStdout;
  unsplitStdout = nullptr;
  linePrefix = "";
  protocolLineTest = nullptr;
}

void StartProtocolOutput(const char* prefix) {
  fflush(stdout);
  linePrefix = prefix;
  protocolLineTest = nullptr;
  SplitStandardOutput();
}

void StartCommentedOutput(int (*isProtocolLine)(const char* line)) {
  fflush(stdout);
  linePrefix = "";
  protocolLineTest = isProtocolLine;
  SplitStandardOutput();
}

void ProtocolLine(const char* format, ...) {
  char line[8192];
  va_list args;
  va_start(args, format);
  int length = vsnprintf(line, sizeof line - 1, format, args);
  va_end(args);
  if (length < 0) return;
  if (length > (int)sizeof line - 2) length = (int)sizeof line - 2;
  line[length] = '\n';
  line[length + 1] = 0;
  WriteAll(line, (size_t)length + 1);
  Output(OUT_LOG, "%s", line);
}
