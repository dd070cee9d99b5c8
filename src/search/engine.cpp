// The engine interface: game position, new game, stop and the default
// thinking output.
#include "search/engine.h"

#include <cstdlib>
#include <cstring>

#include "base/words.h"
#include "board/fen.h"
#include "moves/parsemove.h"
#include "search/hash.h"
#include "search/threads.h"

// Longest move word SetPosition reads; longer ones are not moves.
static const int MOVE_WORD_SIZE = 16;

void StopSearch() { Thread().endSearch = STOP_NOW; }

void ClearStopRequest() { Thread().endSearch = STOP_NONE; }

int SetPosition(const char* fen, const char* moves, char* badMove, int badMoveSize) {
  const char* counters = ReadFen(fen ? fen : START_POSITION, mainBoard);
  StartGameRecord(fen != nullptr, fen ? FenHalfMoveClock(counters) : 0);
  // The FEN's move number carries on in the game too.
  int halfMoveClock = 0, moveNumber = 1;
  if (fen && counters && ReadMoveCounters(counters, &halfMoveClock, &moveNumber)) SetMoveCounters(halfMoveClock, moveNumber);
  if (badMoveSize > 0) badMove[0] = 0;
  char word[MOVE_WORD_SIZE];
  while (moves) {
    moves = NextWord(moves, word, sizeof word);
    if (word[0] == 0) break;
    int full = mainBoard.gamePly >= MAX_GAME_PLIES;
    if (full || !ParseUserMove(word)) {
      if (badMoveSize > 0) {
        strncpy(badMove, word, (size_t)badMoveSize - 1);
        badMove[badMoveSize - 1] = 0;
      }
      return full ? -1 : 0;
    }
  }
  return 1;
}

void StartGameRecord(int setUp, int fiftyMoveCount) {
  if (fiftyMoveCount < 0) fiftyMoveCount = 0;
  if (fiftyMoveCount > MAX_HALF_MOVE_CLOCK) fiftyMoveCount = MAX_HALF_MOVE_CLOCK;
  mainBoard.gamePly = setUp ? (mainBoard.onMove == WHITE ? 2 : 3) : 0;
  // The last capture or pawn move lies fiftyMoveCount half-moves back,
  // before the record begins when the count is larger than the ply.
  Thread().lastIrreversiblePly = mainBoard.gamePly - fiftyMoveCount;
  gamePlyOffset = 0;
  memset(Thread().gameHistory, 0, sizeof(Thread().gameHistory));
  if (setUp)
    strcpy(bookLine, "8");  // no book line begins with this: the book is done for the game
  else
    bookLine[0] = 0;
}

void SetMoveCounters(int halfMoveClock, int moveNumber) {
  // A move number beyond any game.
  static const int MAX_MOVE_NUMBER = 100000;
  if (halfMoveClock < 0) halfMoveClock = 0;
  if (halfMoveClock > MAX_HALF_MOVE_CLOCK) halfMoveClock = MAX_HALF_MOVE_CLOCK;
  if (moveNumber < 1) moveNumber = 1;
  if (moveNumber > MAX_MOVE_NUMBER) moveNumber = MAX_MOVE_NUMBER;
  Thread().lastIrreversiblePly = mainBoard.gamePly - halfMoveClock;
  gamePlyOffset = 2 * (moveNumber - 1) + (mainBoard.onMove == WHITE ? 0 : 1) - mainBoard.gamePly;
}

int NewGame() {
  StopSearch();
  ReadFen(START_POSITION, mainBoard);
  StartGameRecord(0, 0);
  computerSide = 1;
  forceMode = 0;
  comptime = opptime = baseMinutes * 60;
  ClearSearchMemory();
  return 1;
}

void ClearSearchMemory() {
  StopHelpers();
  ClearHashTable();
  ClearHistoryAndKillers();
}

int ResizeHashTable(int megabytes) {
  StopHelpers();
  // The new table is had before the old one goes: when the memory cannot be
  // had, the old table stays as it was (emptied).
  HashEntry* const oldTable = hashTable;
  const uint32_t oldEntries = hashEntries;
  hashTable = nullptr;
  hashEntries = (uint32_t)((uint64_t)megabytes * 1000000u / HASH_SIZING_BYTES);
  const int failed = AllocateHashTable();
  if (failed) {
    hashTable = oldTable;
    hashEntries = oldEntries;
  } else {
    FreeTableMemory(oldTable);
  }
  ClearHashTable();
  return failed;
}

int HashTableMegabytes() { return (int)(((uint64_t)hashEntries * HASH_SIZING_BYTES + 500000) / 1000000); }

int HashTableFull() {
  // The first thousand entries stand for the whole table.
  uint32_t sample = hashEntries < 1000 ? hashEntries : 1000;
  if (hashTable == nullptr || sample == 0) return 0;
  uint32_t filled = 0;
  for (uint32_t i = 0; i < sample; i++)
    if (HashEntryKey(hashTable[i]) != 0) filled++;
  return (int)(filled * 1000 / sample);
}
