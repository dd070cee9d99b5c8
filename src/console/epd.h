// EPD operations and the test-suite runner, a console tool. Uses the driver
// core and every layer below it.
#pragma once

#include "board/board.h"

constexpr int EPD_ID_SIZE = 64;
constexpr int EPD_BM_SIZE = 8;

extern char epdId[EPD_ID_SIZE];
extern char epdBm[EPD_BM_SIZE];
extern char epdBm2[EPD_BM_SIZE];
// The fifty-move count of the "hmvc" operation; -1 when the line has none.
extern int epdHalfMoves;

void ParseEpdOp(const char* op);
// Cuts the operations after a position at each ';' and parses each one.
void ReadEpdOperations(const char* text);
// Reads an EPD (or FEN) line into board and parses its operations; returns
// the text after the position fields.
const char* ReadEpdPosition(const char* text, Board& board);
int RunEpd(const char* fileName, double seconds);
