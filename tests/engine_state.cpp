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
  Thread().inSearch = 0;
  Thread().inPonder = 0;
  fixedDepth = 0;
  resignThreshold = 0;
  increment = 0;
  Thread().searchStartTime = 0;
  stopTimeA = stopTimeB = stopTimeC = 10.0;
  systemSpeed = 0;
  Thread().pollnodes = 524287;
  Thread().nodes = 0;
  bookName[0] = 0;
  castlingText = CASTLING_KING_STEP;
  ReadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", mainBoard);
  StartGameRecord(0, 0);

  // Search.
  SetSearchThreads(1);
  ClearHistoryAndKillers();
  Searcher().rootDepth = 0;
  Searcher().nodeLimit = UINT64_MAX;
  Searcher().selDepth = 0;
  Searcher().bestRoot = 0;
  Searcher().lastRootScore = 0;
  Thread().searchError = 0;
  Searcher().hashMove = 0;
  thinkingHook = ShowThinking;

  // Output as a process that has not yet seen a protocol writes it.
  PlainOutput();

  // Front end: input, analysis, take-back, the EPD operations.
  ResetInput();
  urgentLineHook = TakeUrgentEffect;
  runLineHook = InterpretCommand;
  ThisThread(inputPoll) = ReadInput;
  // A thinking line looks only at the queued lines: the test process's own
  // standard input (often at its end) is no engine input.
  inputWaitingHook = [] { return RingIsEmpty() ? 0 : 1; };
  analysisMode = 0;
  analysisDue = 0;
  illegalPosition = 0;
  paused = 0;
  secondsPerMove = 0;
  runningThink = -1;
  ForgetSavedStates();
  epdId[0] = epdBm[0] = epdBm2[0] = 0;
}
