// The engine interface every front end drives: the game position with its
// history, a search under limits that reports its thinking and its result
// through callbacks, a stop, and a new game. The xboard front end and the
// console tools use it; a protocol front end needs nothing of the search
// beyond this header. Uses the base, board, moves and search layers.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/report.h"
#include "search/score.h"
#include "search/search.h"
#include "search/tableline.h"

// How a search shares out the clock (see AllocateTime).
// The deepest iteration: the limit without "sd", and the largest "sd".
constexpr int MAX_SEARCH_DEPTH = 60;
constexpr int THINK_PLAY = 0;     // the engine's own move
constexpr int THINK_PONDER = 1;   // on the opponent's time, on a guessed move
constexpr int THINK_ANALYSE = 2;  // analysis of mainBoard for comptime seconds

// The chosen move of a finished search.
struct SearchResult {
  Move move;
  int rootIndex;     // its index in rootMoves
  int score;         // from the side to move's point of view
  double elapsed;    // seconds since the search started
  u64 searchedKey;   // key of the position that was searched
};

// What a search is allowed to do. A zero record is an analysis under the
// clock's allocation with no book, no adjudication and no result callback.
struct SearchLimits {
  int mode;           // THINK_PLAY, THINK_PONDER or THINK_ANALYSE
  int depth;          // most iterations; 0 for fixedDepth (or no limit)
  double moveTime;    // seconds for this search, no more; 0 for the clock
  int infinite;       // no time limit: only a stop ends the search
  int adjudicate;     // judge the game's end first and search nothing if it is over
  int (*probeBook)();                          // asked first when set; 1 when it played a move
  void (*onResult)(const SearchResult& result);  // told the chosen move in play mode
  uint64_t nodes;           // most nodes to visit; 0 for no limit
  const Move* searchMoves;  // root moves to search, ended by 0; nullptr for every move
  int multiPV;        // best root moves each iteration finds and reports, in order; 0 or 1 for one
  int moveNow;        // a clock at zero: answer with the first iteration's best move
  int elo;            // a play search at this playing level (see search/level.h); 0 for full strength
  uint32_t levelSeed;  // the seed of the level's choice; 0: one drawn once per run
};


// Searches mainBoard (on a copy) under the limits. Returns when the search
// has ended: by its limits, or by StopSearch called from the input poll.
void SearchPosition(const SearchLimits& limits);
// Asks the running search to stop at once (STOP_NOW, see base/state.h):
// the one way a front end stops a search, whatever the command.
void StopSearch();
// Takes back a stop asked for while no search ran (STOP_NONE), for a
// command that starts the engine's move.
void ClearStopRequest();
// Puts the running search under the time allocation of the limits from this
// moment on: a search on the opponent's time becomes the engine's own.
void RestartClock(const SearchLimits& limits);

// Sets the game to the FEN position (the start position for nullptr) and
// plays the blank-separated coordinate moves on it, recording each in the
// game history so that repetitions and the fifty-move count are judged as
// in a game. The FEN's half-move clock and move number, when given, carry
// on in the game record (see SetMoveCounters). Returns 1 when the FEN was
// read and every move played; 0 when a move was not legal, -1 when the game
// record is full (either way the game stops before that move, its text in
// badMove of badMoveSize bytes).
int SetPosition(const char* fen, const char* moves, char* badMove, int badMoveSize);
// The most half-moves a game may hold: the rest of the game record is kept
// for the search's path, whose positions count as repetitions too.
constexpr int MAX_GAME_PLIES = GAME_HISTORY_SIZE - 256;

// Starts the game record afresh at the position on mainBoard: no earlier
// positions, fiftyMoveCount half-moves since the last capture or pawn move
// (0 to MAX_HALF_MOVE_CLOCK). A set-up position (setUp 1) starts at ply 2
// or 3 as the side to move gives, and the text book, which knows games from
// the start, does not follow it; otherwise the game starts at ply 0 with an
// empty book line. Every way to a new position (new game, set-up, a
// protocol's position, each line of a test suite) goes through here.
void StartGameRecord(int setUp, int fiftyMoveCount);

// The counters at the end of a set-up position's FEN, for the game on
// mainBoard: the fifty-move count goes on from the half-move clock and the
// game's half-moves from the move number (both clamped to sane ranges).
void SetMoveCounters(int halfMoveClock, int moveNumber);

// New game: start position, engine plays Black, clocks reset, memory cleared.
int NewGame();
// Zero the transposition table, history counters and killer moves.
void ClearSearchMemory();
// A new empty transposition table of the given megabytes (1 to
// HASH_MEGABYTES_MAX). 0 on success; 1 when the memory cannot be had, and
// the table keeps its old size (emptied).
int ResizeHashTable(int megabytes);
// The table's size in megabytes, and its filled share in thousandths.
int HashTableMegabytes();
int HashTableFull();
