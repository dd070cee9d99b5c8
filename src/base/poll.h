// The input poll of a running search. The search calls PollInput at
// its poll points; the front end installs what it does (read waiting
// lines, act on them, look at the clock).
#pragma once

#include "base/perthread.h"
// Standard input as the system gives it (StandardInputWaiting,
// ReadStandardInput) is in the platform's contract.
#include "base/platform.h"

// Installed by the front end at start-up (each search thread has its own);
// nullptr polls nothing.
using PollHook = void (*)();
extern PER_THREAD constinit PollHook inputPoll;

inline void PollInput() {
  if (ThisThread(inputPoll)) ThisThread(inputPoll)();
}

// Whether input waits for the poll, without reading it: installed by the
// driver (lines it has queued or read and not yet handed out, then standard
// input);
// nullptr asks standard input alone. Cheap enough for every thinking line.
extern int (*inputWaitingHook)();
inline int InputWaitsForPoll() { return inputWaitingHook ? inputWaitingHook() : StandardInputWaiting(); }
