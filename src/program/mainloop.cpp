// The main loop: the first command chooses the protocol front end.
#include "program/mainloop.h"

#include <cstring>

#include "base/state.h"
#include "base/words.h"
#include "driver/input.h"
#include "uci/uci.h"
#include "xboard/commands.h"

// Waits for the first command (unless a "quit" came during start-up) and
// takes it when it is "uci"; any other line stays queued for the
// interpreter.
static bool FirstCommandIsUci() {
  if (quitFlag == 0 && RingIsEmpty()) WaitForCommand();
  char line[INPUT_LINE_SIZE];
  if (!TakeFromRing(line)) return false;
  line[INPUT_LINE_SIZE - 1] = 0;
  char word[64];
  NextWord(line, word, sizeof word);
  if (strcmp(word, "uci") == 0) return true;
  PutBackLine();
  return false;
}

// The protocol is chosen here: "uci" as the first command hands the process
// to the UCI front end, anything else to the xboard/console interpreter,
// which hands over to UCI too when it reads "uci" later. Lines still queued
// when UCI has quit (read ahead by a search) go to the interpreter in turn.
void MainLoop() {
  bool uci = FirstCommandIsUci();
  for (;;) {
    if (uci) RunUci();
    uci = RunXboard() == 1;
    if (!uci) return;
  }
}
