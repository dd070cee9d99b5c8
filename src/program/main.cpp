// Program entry: the start-up list, the main loop (which chooses the
// protocol front end) and shutdown. The top layer: may use every folder.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "base/clock.h"
#include "base/output.h"
#include "base/poll.h"
#include "board/fen.h"
#include "board/hashkeys.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "book/book.h"
#include "console/diagnostics.h"
#include "driver/config.h"
#include "driver/input.h"
#include "program/mainloop.h"
#include "search/hash.h"
#include "search/think.h"
#include "xboard/commands.h"
#include "xboard/play.h"


// Two root searches from the start position (1 and 6 plies) give the
// nodes per second that time allocation works with.
static void MeasureSpeed() {
  ReadFen(START_POSITION, mainBoard);
  stopTimeA = stopTimeB = stopTimeC = 10.0;
  Thread().nodes = 0;
  Thread().pollnodes = 524287;
  Thread().inSearch = 3;
  Thread().endSearch = STOP_NONE;
  Thread().inPonder = 1;
  Thread().searchStartTime = ReadClock();
  Searcher().rootMoveCount = GenerateMoves(mainBoard, Searcher().rootMoves);
  Searcher().rootInCheck = Attacks().inCheck;
  RootSearch(1, mainBoard);
  RootSearch(6, mainBoard);
  double elapsed = ElapsedSince(Thread().searchStartTime);
  systemSpeed = elapsed > 0 ? (int)((double)Thread().nodes / elapsed) : 0;
  printf("# System speed: %d NPS\n", systemSpeed);
  ReadFen(START_POSITION, mainBoard);
  Thread().inSearch = 0;
  forceMode = 1;
  computerSide = 2;
  Thread().inPonder = 0;
  mainBoard.gamePly = 0;
  Thread().endSearch = STOP_SOFT;
}

int main(int argc, char** argv) {
  SetUpStandardStreams();
  if (argc > 1 && strcmp(argv[1], "bench") == 0) return BenchFromCommandLine(argc > 2 ? argv[2] : "");
  setvbuf(stdout, nullptr, _IONBF, 0);
  // Nothing goes out before the first command shows the protocol: a UCI
  // GUI must see nothing but UCI (see MainLoop).
  HoldConsole();
  // xboard sends SIGINT to its engines; it must not end the process.
  signal(SIGINT, SIG_IGN);

  InitTables();
  SetStateDefaults();
  ResetRing();
  ReadFen(START_POSITION, mainBoard);
  mainBoard.gamePly = 0;
  // Until the first command chooses the protocol, lines are the
  // xboard/console interpreter's; the search reads and acts on waiting
  // lines at its poll points.
  urgentLineHook = TakeUrgentEffect;
  runLineHook = InterpretCommand;
  ThisThread(inputPoll) = ReadInput;
  inputWaitingHook = InputWaitsForSearch;
  thinkingHook = XboardThinking;
  Thread().searchStartTime = ReadClock();
  ReadConfig();
  OpenLog();
  if (settingsFile[0] != 0)
    Output(OUT_LOG, "# Settings read from %s\n", settingsFile);
  else
    Output(OUT_LOG, "# No Quorvel.rc found: default settings.\n");
  OpenBook();
  if (AllocateHashTable() != 0) {
    printf("Not enough memory to allocate buffer\n");
    CloseLog();
    return 1;
  }
  MeasureSpeed();
  ClearSearchMemory();
  printf("Welcome to %s\n", VERSION_TEXT);
  AdvanceRandom();
  Thread().inSearch = 0;

  MainLoop();

  FreeHashTable();
  CloseLog();
  return 0;
}
