// The coordinate and algebraic move readers on the built-in positions and
// some Chess960 ones: the first byte picks the position and the castling
// notation, the rest is the move text.
#include "board/fen.h"
#include "base/state.h"
#include "search/engine.h"
#include "moves/movetext.h"
#include "moves/parsemove.h"
#include "console/testpositions.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetUp();
  ResetEngineState();
  if (size == 0) return 0;
  static const char* const chess960[] = {
      "1r2k1r1/pp1ppppp/8/2p5/8/8/PPPPP1PP/RK3R2 w FAgb - 0 1",
      "2r1k2r/1p2p2p/8/8/8/8/1P2P2P/1R1K1R2 w BFch - 0 1",
      "rk3rb1/ppp1pppp/8/3p4/8/8/PPPPPPPP/2BR1KRQ w GDfa - 0 1",
  };
  const int positions = TEST_POSITION_COUNT + (int)(sizeof chess960 / sizeof chess960[0]);
  const int pick = data[0] % positions;
  ReadFen(pick < TEST_POSITION_COUNT ? testPositions[pick] : chess960[pick - TEST_POSITION_COUNT], mainBoard);
  castlingText = (data[0] / positions) % 3;
  const std::string text = InputText(data + 1, size - 1);
  char coordinate[8];
  ParseSanMove(text.c_str(), mainBoard, coordinate);
  ParseUserMove(coordinate);
  ParseUserMove(text.c_str());
  return 0;
}
