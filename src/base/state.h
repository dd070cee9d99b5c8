// Process-wide game and engine state: the game record, the mode flags, the
// clocks and the files held open for the run. Every layer may read and set
// these; this header uses only the standard library and the base layer's
// per-thread storage and platform contract.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/perthread.h"
// Memory and threads as the system gives them (AllocateTableMemory,
// StartThread ...) are in the platform's contract.
#include "base/platform.h"

constexpr const char* VERSION_TEXT = "Quorvel 2.26";

// Half-moves the game record holds: far beyond any game played to its end.
constexpr int GAME_HISTORY_SIZE = 8192;
constexpr int BOOK_LINE_SIZE = 4096;
constexpr int BOOK_NAME_SIZE = 88;

// Default transposition table: 64 MB of 24-byte entries.
constexpr uint32_t DEFAULT_HASH_ENTRIES = 64u * 1000000u / 24u;

// One half-move of the game (the move word and the key as the board layer
// codes them).
struct GameRecord {
  uint32_t move;     // the move played at this index
  uint64_t hashkey;  // key of the position after that move
  int score;         // engine's score for its own move, White's point of view
};

// How far the running search is asked to stop: the levels of
// ThreadState::endSearch, in rising order. The clock raises the flag
// through STOP_SOFT and STOP_FIRM to STOP_NOW as the running search passes
// its three stop times; a front end asks for STOP_NOW (StopSearch of the
// engine interface), and so does a board error met in make or unmake.
//   STOP_NONE  the search goes on; every search starts here.
//   STOP_SOFT  no new iteration starts, and from the second iteration on
//              the root's move loop ends after the move under way (the
//              first iteration always finishes, so there is a move).
//   STOP_FIRM  as STOP_SOFT; the later stop time passed (the log tells
//              them apart).
//   STOP_NOW   every node returns at once; what the iteration had not
//              finished is dropped.
// Between searches the flag rests at STOP_SOFT (the start-up value).
constexpr int STOP_NONE = 0;
constexpr int STOP_SOFT = 1;
constexpr int STOP_FIRM = 2;
constexpr int STOP_NOW = 3;

// The state of the game and of the running search that every search thread
// keeps its own copy of (see base/perthread.h); Thread() is the running
// thread's.
struct ThreadState {
  // Position and game record.
  GameRecord gameHistory[GAME_HISTORY_SIZE];
  int lastIrreversiblePly;
  // Mode flags.
  int inSearch;
  int endSearch;  // STOP_NONE to STOP_NOW (above)
  int inPonder;
  // Clock.
  double searchStartTime;
  int pollnodes;
  // Nodes visited by the running search (leaves in perft).
  uint64_t nodes;
  // Set when make or unmake meets an inconsistent board; the search unwinds.
  int searchError;
};
extern PER_THREAD constinit ThreadState threadState;
inline ThreadState& Thread() { return ThisThread(threadState); }

// Half-moves of the game that the record does not count: a set-up position
// begins the record at gamePly 2 or 3 whatever its move number, and the
// game's own half-move is gamePly + gamePlyOffset (time control, book).
extern int gamePlyOffset;
extern char bookLine[BOOK_LINE_SIZE];
extern char bookName[BOOK_NAME_SIZE];

// Mode flags.
extern int forceMode;
extern int computerSide;
extern int ponderMode;
extern int postMode;
extern int kibitzMode;
extern int quitFlag;
// Set by a front end when a command read during a search leaves the
// position searched (another position, a move, the end of the analysis, a
// new game, quit): the search shows no more thinking lines. Cleared when a
// search starts.
extern int positionLeft;
extern int fixedDepth;
extern int resignThreshold;

// Clock and time control.
extern int movesPerControl;
extern double baseMinutes;
extern double increment;  // seconds per move, fractions allowed
extern double comptime;
extern double opptime;
// Seconds of comptime that the time allocation never spends: the time
// between the move leaving the engine and the GUI stopping its clock. 0
// unless a front end sets it; UCI lowers the clock by its move overhead
// instead.
extern double clockReserve;
extern double stopTimeA, stopTimeB, stopTimeC;
extern int systemSpeed;

// Files held open for the run.
extern FILE* logFile;
extern FILE* epdLogFile;

// The engine's start-up values of the time control and the modes: five
// minutes for 40 moves, no pondering, thinking lines on, force mode with no
// engine side.
void SetStateDefaults();
