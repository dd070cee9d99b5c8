#include "engine_state.h"

#include <cstdint>

#include "base/output.h"
#include "base/poll.h"
#include "base/state.h"
#include "board/fen.h"
#include "console/epd.h"
#include "driver/input.h"
#include "moves/makemove.h"
#include "moves/movetext.h"
#include "search/engine.h"
#include "search/hash.h"
#include "search/search.h"
#include "search/think.h"
#include "search/threads.h"
#include "xboard/commands.h"
#include "xboard/play.h"
#include "xboard/takeback.h"

void ResetEngineState() {
  // Game and modes.
  SetStateDefaults();
  inSearch = 0;
  inPonder = 0;
  fixedDepth = 0;
  resignThreshold = 0;
  increment = 0;
  searchStartTime = 0;
  stopTimeA = stopTimeB = stopTimeC = 10.0;
  systemSpeed = 0;
  pollnodes = 524287;
  nodes = 0;
  bookName[0] = 0;
  castlingText = CASTLING_KING_STEP;
  ReadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", mainBoard);
  StartGameRecord(0, 0);

  // Search.
  SetSearchThreads(1);
  ClearHistoryAndKillers();
  rootDepth = 0;
  nodeLimit = UINT64_MAX;
  selDepth = 0;
  bestRoot = 0;
  lastRootScore = 0;
  searchError = 0;
  hashMove = 0;
  thinkingHook = ShowThinking;

  // Output as a process that has not yet seen a protocol writes it.
  PlainOutput();

  // Front end: input, analysis, take-back, the EPD operations.
  ResetInput();
  urgentLineHook = TakeUrgentEffect;
  runLineHook = InterpretCommand;
  inputPoll = ReadInput;
  analysisMode = 0;
  analysisDue = 0;
  illegalPosition = 0;
  paused = 0;
  secondsPerMove = 0;
  runningThink = -1;
  ForgetSavedStates();
  epdId[0] = epdBm[0] = epdBm2[0] = 0;
}
