// The output routine with its destinations (console, log file, EPD analysis
// file) and the log file of the run. Uses only the process-wide state.
#pragma once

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
void Output(int mask, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Protocol output. From StartProtocolOutput on, every line the engine writes
// to standard output (printf, Output) goes out as the prefix followed by the
// line; empty lines are dropped. ProtocolLine writes one line as it stands
// (the text without its line end) and copies it to the log.
void StartProtocolOutput(const char* prefix);
// Commented output: from here on every line of standard output that
// isProtocolLine refuses goes out as a comment ("# " before it, unless it
// begins with '#'); protocol lines and empty lines go out as they stand.
void StartCommentedOutput(int (*isProtocolLine)(const char* line));
void ProtocolLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
