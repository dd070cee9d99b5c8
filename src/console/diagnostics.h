// Console commands for testing and analysis, offered by the xboard/console
// interpreter. Uses the driver core and every layer below it.
#pragma once

#include <cstdint>

#include "console/testpositions.h"

// Runs the diagnostic command named by word with the rest of the line.
// Returns 1 when word names one, 0 otherwise.
int RunDiagnosticCommand(const char* word, const char* line);
// The words of the diagnostic commands into words (at most most); returns
// how many it put there.
int DiagnosticCommandWords(const char** words, int most);

// One analysis of the benchmark: its header line, position and depth.
struct BenchRow {
  const char* header;
  TestPositionId position;
  int depth;
};

// Analyses each row in turn (think mode 2 at the row's depth) on the
// given threads and prints the benchmark's lines; returns the total node
// count.
uint64_t RunBench(const BenchRow* rows, int count, int threads);

// The short benchmark over the same positions at reduced depths, from empty
// search memory; its last lines are the time, "N nodes" and "N nps".
// Returns the total node count.
uint64_t RunShortBench(int threads = 1);

// "quorvel bench [threads]": start-up with the default hash size (no
// configuration file, no log), the short benchmark, and the exit status.
int BenchFromCommandLine(const char* threadsWord);
