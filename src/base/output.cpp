// The log file and the output routine.
#include "base/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/files.h"
#include "base/state.h"

// A log past this size at start-up is moved to Quorvel.log.1 (replacing
// the one before), so that the log never grows without bound.
static const long long LOG_ROTATE_BYTES = 4000000;

char logName[PATH_SIZE];

// Opens folder/Quorvel.log for appending, after moving it aside when it has
// grown past the limit.
static FILE* AppendLogIn(const char* folder) {
  char name[PATH_SIZE];
  if (!JoinPath(name, folder, "Quorvel.log") || strlen(name) >= sizeof name - 2) return nullptr;
  long long size = 0;
  if (NameStatus(name, &size) == NAME_REGULAR && size > LOG_ROTATE_BYTES) {
    char old[PATH_SIZE + 2];
    snprintf(old, sizeof old, "%s.1", name);
    // Windows renames onto no existing file.
    remove(old);
    rename(name, old);
  }
  if (!IsWritableName(name)) return nullptr;
  FILE* file = fopen(name, "ab");
  if (file != nullptr) memcpy(logName, name, strlen(name) + 1);
  return file;
}

int OpenLog() {
  FlushStandardOutput();
  logName[0] = 0;
  logFile = AppendLogIn(".");
  char folder[PATH_SIZE];
  if (logFile == nullptr && UserFolder(folder, 1)) logFile = AppendLogIn(folder);
  if (logFile == nullptr) {
    printf("Cannot create log file.\n");
    return 1;
  }
  char workingLog[PATH_SIZE];
  WorkingFolderPath(workingLog, "Quorvel.log");
  if (strcmp(logName, workingLog) != 0) printf("# Log: %s\n", logName);
  // Each run begins with its own header: several runs (and two engines
  // started in one folder) share the file. The log is opened before any
  // other thread runs, so the C library's one local-time record is safe.
  time_t now = time(nullptr);
  const struct tm* known = localtime(&now);
  const struct tm local = known != nullptr ? *known : tm{};
  fprintf(logFile, "==== %s, process %lld, started %04d-%02d-%02d %02d:%02d:%02d ====\n", VERSION_TEXT,
          ProcessId(), local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
          local.tm_sec);
  fprintf(logFile, "[Date \"%d.%d.%d\"]\n", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  fflush(logFile);
  return 0;
}

void CloseLog() {
  // Log lines still on their way (DeliverInOrder) are written first.
  FlushStandardOutput();
  if (logFile != nullptr) fclose(logFile);
  logFile = nullptr;
}

// Standard output goes to the log only (see KeepConsoleInLog).
static int consoleInLog = 0;

// Log text and protocol lines follow what the engine wrote to standard
// output before them (DeliverInOrder): a remark kept in the log comes
// before the log line after it, the comment before the move.
static void WriteLogText(const char* data, size_t size) {
  if (logFile == nullptr) return;
  fwrite(data, 1, size, logFile);
  fflush(logFile);
}

static void WriteProtocolLine(const char* data, size_t size) {
  WriteStandardOutput(data, size);
  WriteLogText(data, size);
}

int KeepConsoleInLog(int on) {
  // What was written before goes where it was meant to go.
  FlushStandardOutput();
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
    char text[1024];
    va_start(args, format);
    const int length = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length >= (int)sizeof text) {
      // A long text: a block of its own.
      char* whole = (char*)malloc((size_t)length + 1);
      if (whole != nullptr) {
        va_start(args, format);
        vsnprintf(whole, (size_t)length + 1, format, args);
        va_end(args);
        DeliverInOrder(WriteLogText, whole, (size_t)length);
        free(whole);
      }
    } else if (length > 0) {
      DeliverInOrder(WriteLogText, text, (size_t)length);
    }
  }
  if ((mask & OUT_EPD) && epdLogFile != nullptr) {
    va_start(args, format);
    vfprintf(epdLogFile, format, args);
    va_end(args);
    fflush(epdLogFile);
  }
}

// Standard output is diverted while start-up output is held and while
// protocol or commented output is on; the diversion's sink hands what the
// engine writes to the one that is on, the held text first.
static bool diverted = false;
static bool holding = false;
static bool splitting = false;

static void WriteHeld(const char* data, size_t size);
static void WritePrefixed(const char* data, size_t size);

static void DivertedText(const char* data, size_t size) {
  if (holding)
    WriteHeld(data, size);
  else
    WritePrefixed(data, size);
}

// Standard output reaches DivertedText from here on; false when it cannot.
static bool Divert() {
  if (diverted) {
    FlushStandardOutput();
    return true;
  }
  diverted = DivertStandardOutput(DivertedText) != 0;
  return diverted;
}

// Standard output goes out as it stands again once neither holding nor
// splitting is on.
static void EndDiversionWhenUnused() {
  if (!diverted || holding || splitting) return;
  EndStandardOutputDiversion();
  diverted = false;
}

// Held start-up output: the lines written while held.
static char* heldText = nullptr;
static size_t heldLength = 0;
static size_t heldCapacity = 0;

static void WriteHeld(const char* data, size_t size) {
  if (heldLength + size > heldCapacity) {
    size_t capacity = heldCapacity == 0 ? 4096 : heldCapacity;
    while (capacity < heldLength + size) capacity *= 2;
    char* grown = (char*)realloc(heldText, capacity);
    if (grown == nullptr) return;  // dropped: start-up remarks only
    heldText = grown;
    heldCapacity = capacity;
  }
  memcpy(heldText + heldLength, data, size);
  heldLength += size;
}

void HoldConsole() {
  if (holding || !Divert()) return;
  holding = true;
}

void ReleaseConsole(int how) {
  if (!holding) return;
  FlushStandardOutput();
  holding = false;
  EndDiversionWhenUnused();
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

// Protocol output: what the engine writes to standard output is split into
// lines, and each goes out prefixed, where the protocol lines go too.
static const char* linePrefix = "";
// Commented output: the test of protocol lines; nullptr for prefixed output.
static int (*protocolLineTest)(const char* line) = nullptr;
static char pendingText[1024];  // the unfinished line of standard output
static size_t pendingLength = 0;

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
  WriteStandardOutput(line, (size_t)length);
  pendingLength = 0;
}

static void WritePrefixed(const char* data, size_t size) {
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
}

// Standard output goes to the line splitter (once; later calls only change
// how its lines are marked).
static void SplitStandardOutput() {
  if (splitting || !Divert()) return;
  splitting = true;
}

void PlainOutput() {
  ReleaseConsole(HELD_AS_IS);
  FlushStandardOutput();
  consoleInLog = 0;
  if (!splitting) return;
  if (pendingLength > 0) WritePendingLine();
  splitting = false;
  EndDiversionWhenUnused();
  linePrefix = "";
  protocolLineTest = nullptr;
}

void StartProtocolOutput(const char* prefix) {
  FlushStandardOutput();
  linePrefix = prefix;
  protocolLineTest = nullptr;
  SplitStandardOutput();
}

void StartCommentedOutput(int (*isProtocolLine)(const char* line)) {
  FlushStandardOutput();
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
  // What the engine printed before goes out first.
  DeliverInOrder(WriteProtocolLine, line, (size_t)length + 1);
}
