// Take-back: one saved state per game move, restored in reverse order.
#include "xboard/takeback.h"

#include <cstring>

#include "base/state.h"
#include "board/board.h"

// One entry per played move. Besides the board it keeps what the move can change outside it: the
// history record, the fifty-move base, the book line's length and both clocks.
struct SavedState {
  Board board;
  GameRecord record;  // the history record the move overwrites
  int lastIrreversiblePly;
  size_t bookLineLength;
  double comptime;
  double opptime;
};

static SavedState savedStates[GAME_HISTORY_SIZE];
static int savedCount = 0;

void SaveStateBeforeMove() {
  // At capacity the oldest entry is shifted out, so at most GAME_HISTORY_SIZE half-moves can be
  // taken back.
  if (savedCount == GAME_HISTORY_SIZE) {
    // A game this long loses its oldest take-back.
    memmove(savedStates, savedStates + 1, sizeof(SavedState) * (GAME_HISTORY_SIZE - 1));
    savedCount--;
  }
  SavedState& s = savedStates[savedCount++];
  s.board = mainBoard;
  const int ply = mainBoard.gamePly;
  // A ply outside the history array saves an empty record, and the same bounds check in TakeBack
  // never writes it back.
  s.record = ply >= 0 && ply < GAME_HISTORY_SIZE ? Thread().gameHistory[ply] : GameRecord{};
  s.lastIrreversiblePly = Thread().lastIrreversiblePly;
  s.bookLineLength = strlen(bookLine);
  s.comptime = comptime;
  s.opptime = opptime;
}

void DropSavedState() {
  if (savedCount > 0) savedCount--;
}

void ForgetSavedStates() { savedCount = 0; }

int SavedStateCount() { return savedCount; }

// Each pass pops the newest entry, so taking back 2 of 5 saved states ends on the fourth entry,
// the state from before the fourth move.
int TakeBack(int halfMoves) {
  if (halfMoves < 1 || halfMoves > savedCount) return 0;
  for (int i = 0; i < halfMoves; i++) {
    const SavedState& s = savedStates[--savedCount];
    const int ply = s.board.gamePly;
    if (ply >= 0 && ply < GAME_HISTORY_SIZE) Thread().gameHistory[ply] = s.record;
    mainBoard = s.board;
    Thread().lastIrreversiblePly = s.lastIrreversiblePly;
    // Only the length was saved, so the line is cut back to it; a length that does not fit the
    // buffer leaves bookLine as it is.
    if (s.bookLineLength < sizeof(bookLine)) bookLine[s.bookLineLength] = 0;
    comptime = s.comptime;
    opptime = s.opptime;
  }
  return 1;
}
