// The main loop: play, ponder, or wait for and run the next command.
#include "driver/mainloop.h"

#include <cstring>

#include "base/output.h"
#include "base/state.h"
#include "base/words.h"
#include "driver/commands.h"
#include "driver/input.h"
#include "driver/play.h"

// Waits for the first command (unless a "quit" came during start-up) and
// lets the start-up lines out as its protocol wants them: none for "uci"
// (they go to the log), comment lines for "xboard", as they are otherwise.
static void ReleaseStartUpLines() {
  if (quitFlag == 0 && RingIsEmpty()) WaitForCommand();
  int how = HELD_AS_IS;
  char line[INPUT_LINE_SIZE];
  if (TakeFromRing(line)) {
    char word[16];
    NextWord(line, word, sizeof word);
    if (strcmp(word, "uci") == 0) how = HELD_TO_LOG;
    if (strcmp(word, "xboard") == 0) how = HELD_AS_COMMENTS;
    PutBackLine();
  }
  ReleaseConsole(how);
}

void MainLoop() {
  ReleaseStartUpLines();
  while (quitFlag == 0) {
    if (RunDueSearch()) continue;
    if (RingIsEmpty()) WaitForCommand();
    InterpretCommand();
  }
  // A "quit" read early by a search waits in the queue behind the lines
  // that came before it: they still run, in order, then its reply.
  while (InterpretCommand()) {
  }
}
