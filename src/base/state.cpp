// The process-wide state and its start-up values.
#include "base/state.h"

// Every thread has its own copy, starting from these values: no game history, not searching, and
// endSearch at STOP_SOFT.
PER_THREAD constinit ThreadState threadState = {.gameHistory = {},
                                                .lastIrreversiblePly = 0,
                                                .inSearch = 0,
                                                .endSearch = STOP_SOFT,
                                                .inPonder = 0,
                                                .searchStartTime = 0.0,
                                                .pollnodes = 524287,
                                                .nodes = 0,
                                                .searchError = 0};
int gamePlyOffset = 0;
char bookLine[BOOK_LINE_SIZE];
char bookName[BOOK_NAME_SIZE];

int forceMode = 1;
int computerSide = 2;
int ponderMode = 0;
int postMode = 1;
int kibitzMode = 0;
int quitFlag = 0;
int positionLeft = 0;
int fixedDepth = 0;
int resignThreshold = 0;

int movesPerControl = 40;
double baseMinutes = 5.0;
double increment = 0;
// Both clocks start at 300 seconds, which is baseMinutes 5.0 times 60.
double comptime = 300.0;
double opptime = 300.0;
double clockReserve = 0;
double stopTimeA = 10.0, stopTimeB = 10.0, stopTimeC = 10.0;
int systemSpeed = 0;

FILE* logFile = nullptr;
FILE* epdLogFile = nullptr;

// Resets the game and clock settings to the start-up values above. It leaves the increment, fixed
// depth, resign threshold, stop times, system speed and the log files as they are.
void SetStateDefaults() {
  baseMinutes = 5.0;
  movesPerControl = 40;
  comptime = 300.0;
  // Derived from baseMinutes (5.0 * 60 = 300), while comptime is a literal, so a changed
  // baseMinutes default moves only this one.
  opptime = baseMinutes * 60;
  clockReserve = 0;
  ponderMode = 0;
  postMode = 1;
  kibitzMode = 0;
  quitFlag = 0;
  positionLeft = 0;
  forceMode = 1;
  computerSide = 2;
  Thread().endSearch = STOP_SOFT;
}
