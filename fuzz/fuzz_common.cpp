/*
 * Sets up the engine once per fuzzing process and returns it to a fixed starting state before each
 * input, for the fuzz targets that call FuzzSetUp and then ResetEngineState. FuzzSetUp sends
 * standard output to /dev/null, moves into a fresh temporary folder, builds the tables and
 * allocates a small hash table. ResetEngineState then clears the game, the modes, the clocks and
 * the per-thread search flags that an earlier input may have changed. InputText and WriteFuzzFile
 * turn input bytes into text and files.
 */
#include "fuzz_common.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/poll.h"
#include "board/fen.h"
#include "board/tables.h"
#include "book/book.h"
#include "book/bookbuild.h"
#include "base/state.h"
#include "search/engine.h"
#include "console/epd.h"
#include "xboard/commands.h"
#include "xboard/play.h"
#include "base/output.h"
#include "driver/input.h"
#include "search/hash.h"
#include "search/search.h"
#include "search/think.h"

void FuzzSetUp() {
  // The static flag makes every later call return at once, so only one temporary folder and one
  // hash table exist per process.
  static bool done = false;
  if (done) return;
  done = true;
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, 1);
    close(null);
  }
  static char outBuffer[1 << 16];
  setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  char dir[] = "/tmp/quorvel-fuzz-XXXXXX";
  // mkdtemp fills in the XXXXXX in place; after the chdir, files that inputs name are relative to
  // the new folder.
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) abort();
  InitTables();
  SetStateDefaults();
  // Searches read their input as the engine's do.
  urgentLineHook = TakeUrgentEffect;
  runLineHook = InterpretCommand;
  hashEntries = 4096;
  if (AllocateHashTable() != 0) abort();
}

void ResetEngineState() {
  // An input that switched to UCI left that front end's poll, thinking
  // output and prefixed standard output in place: the next input starts
  // with the interpreter's, as the engine does.
  PlainOutput();
  ThisThread(inputPoll) = ReadInput;
  thinkingHook = XboardThinking;
  ResetInput();
  CloseBook();
  bookName[0] = 0;
  SetStateDefaults();
  NewGame();
  forceMode = 1;
  computerSide = 2;
  Thread().inSearch = 0;
  Thread().inPonder = 0;
  Thread().endSearch = 1;
  quitFlag = 0;
  ponderMode = 0;
  postMode = 1;
  kibitzMode = 0;
  fixedDepth = 0;
  resignThreshold = 0;
  movesPerControl = 40;
  baseMinutes = 5.0;
  increment = 0;
  comptime = opptime = 300.0;
  Thread().lastIrreversiblePly = 0;
  systemSpeed = 0;
  Thread().pollnodes = 1023;
  Searcher().lastRootScore = 0;
  gameError = 0;
  inComment = 0;
  epdId[0] = epdBm[0] = epdBm2[0] = 0;
}

std::string InputText(const uint8_t* data, size_t size) { return std::string((const char*)data, size); }

void WriteFuzzFile(const char* name, const uint8_t* data, size_t size) {
  FILE* file = fopen(name, "wb");
  if (!file) abort();
  // An empty size skips the write and leaves an empty file.
  if (size > 0 && fwrite(data, 1, size, file) != size) abort();
  fclose(file);
}
