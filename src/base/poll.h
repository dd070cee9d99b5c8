// The input poll of a running search. The search calls PollInput at
// its poll points; the front end installs what it does (read waiting
// lines, act on them, look at the clock). Uses nothing else.
#pragma once

#include "base/perthread.h"

// Installed by the front end at start-up (each search thread has its own);
// nullptr polls nothing.
using PollHook = void (*)();
extern PER_THREAD constinit PollHook inputPoll;

inline void PollInput() {
  if (ThisThread(inputPoll)) ThisThread(inputPoll)();
}

// Standard input as the system gives it, from the platform's file (base/
// platform_posix.cpp, base/platform_windows.cpp).

// Whether standard input holds something to read, without waiting: 0 when
// nothing is waiting, otherwise a positive count. The end of input (a pipe
// closed by the writer) and a query that fails count as waiting, so that
// the next read meets them. A console counts as waiting once a whole line
// has been typed.
int StandardInputWaiting();
// Reads what standard input holds into buffer (at most size bytes), waiting
// when nothing is there yet. The number of bytes read; 0 at the end of
// input, -1 after an error.
int ReadStandardInput(char* buffer, int size);

// Whether input waits for the poll, without reading it: installed by the
// driver (lines it has queued or read and not yet handed out, then standard
// input);
// nullptr asks standard input alone. Cheap enough for every thinking line.
extern int (*inputWaitingHook)();
inline int InputWaitsForPoll() { return inputWaitingHook ? inputWaitingHook() : StandardInputWaiting(); }
