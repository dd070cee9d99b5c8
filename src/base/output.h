// The output routine with its destinations (console, log file, EPD analysis
// file) and the log file of the run. Uses only the process-wide state.
#pragma once

#include <cstddef>
#include <cstdio>

// Standard output as the system gives it (DivertStandardOutput,
// WriteStandardOutput ...) is in the platform's contract.
#include "base/platform.h"

// Format checks of the printf-like routines against the C library's printf:
// mingw-w64 brings its own, which knows the C99 formats (%zu, %lld).
#ifdef __MINGW_PRINTF_FORMAT
#define PRINTF_LIKE(text, first) __attribute__((format(__MINGW_PRINTF_FORMAT, text, first)))
#else
#define PRINTF_LIKE(text, first) __attribute__((format(printf, text, first)))
#endif

// Destinations of Output.
constexpr int OUT_CONSOLE = 1;
constexpr int OUT_LOG = 2;
constexpr int OUT_EPD = 4;

// Opens the log Quorvel.log for appending, in the working folder or, when
// that cannot be written, in ~/.quorvel (said in a comment line), and
// writes the run's header (version, process id, time) and its date line. A
// log past a few megabytes is first moved to Quorvel.log.1. 0 on success, 1
// when no log can be written.
int OpenLog();
// The name of the open log ("./Quorvel.log" in the working folder).
extern char logName[];
void CloseLog();
void Output(int mask, const char* format, ...) PRINTF_LIKE(2, 3);

// Start-up output waits until the first command shows the protocol: from
// HoldConsole on, what the engine writes to standard output is kept, and
// ReleaseConsole writes it out (HELD_AS_IS), as comment lines (HELD_AS_COMMENTS:
// "# " before each line that does not begin with '#'), or to the log only
// (HELD_TO_LOG), and gives standard output back.
constexpr int HELD_AS_IS = 0;
constexpr int HELD_AS_COMMENTS = 1;
constexpr int HELD_TO_LOG = 2;
void HoldConsole();
void ReleaseConsole(int how);

// Protocol output. From StartProtocolOutput on, every line the engine writes
// to standard output (printf, Output) goes out as the prefix followed by the
// line; empty lines are dropped. ProtocolLine writes one line as it stands
// (the text without its line end) and copies it to the log.
void StartProtocolOutput(const char* prefix);
// While on (after StartProtocolOutput), what the engine writes to standard
// output goes to the log only: its remarks (time allocation, re-searches,
// book lines) are for the developer, not the interface. Protocol lines still
// go out. Returns the setting it replaces.
int KeepConsoleInLog(int on);
// Commented output: from here on every line of standard output that
// isProtocolLine refuses goes out as a comment ("# " before it, unless it
// begins with '#'); protocol lines and empty lines go out as they stand.
void StartCommentedOutput(int (*isProtocolLine)(const char* line));
void ProtocolLine(const char* format, ...) PRINTF_LIKE(1, 2);
// Standard output as the process started with it: held output is written
// out as it stands, and protocol, commented and log-kept output end.
void PlainOutput();
