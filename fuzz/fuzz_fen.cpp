// The FEN reader (with the EPD operations after a position), then the
// moves of every position it accepts: generated, made and unmade.
#include <cstring>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/verify.h"
#include "base/state.h"
#include "search/engine.h"
#include "fuzz_common.h"
#include "moves/makemove.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetUp();
  ResetEngineState();
  const std::string text = InputText(data, size);
  Board board = mainBoard;
  if (!ReadFen(text.c_str(), board)) {
    // A refused text leaves the board as it was.
    if (memcmp(&board, &mainBoard, sizeof(Board)) != 0) __builtin_trap();
    return 0;
  }
  char fen[FEN_SIZE];
  WriteFen(board, fen);
  DisplayBoard(board, 0);
  // The written FEN reads back to the same castling rights, Chess960 ones
  // (X-FEN) included.
  Board again = board;
  if (!ReadFen(fen, again) || again.castleStat != board.castleStat || again.chess960 != board.chess960 ||
      (board.chess960 && memcmp(again.castleRook, board.castleRook, sizeof board.castleRook) != 0))
    __builtin_trap();
  // In a position of a game (one king a side, no pawn on an end rank) make
  // and unmake are exact inverses.
  const bool game = IsGamePosition(board) && !((board.wPawn | board.bPawn) & 0xFF000000000000FFull);
  Move list[MOVE_LIST_SIZE];
  GenerateMoves(board, list);
  for (int i = 0; i < MOVE_LIST_LIMIT && list[i] != 0; i++) {
    Board copy = board;
    const Move generated = list[i];
    if (!MakeMove(list[i], copy)) continue;
    Move reply[MOVE_LIST_SIZE];
    GenerateMoves(copy, reply);
    UnmakeMove(list[i], copy);
    if (game && (list[i] != generated || memcmp(&copy, &board, sizeof(Board)) != 0)) __builtin_trap();
  }
  return 0;
}
