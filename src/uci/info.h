// The UCI front end's output: the thinking of a search as "info" lines and
// its answer as "bestmove". Uses the base, the moves and the search layers.
#pragma once

#include "search/engine.h"

// The last trustworthy thinking of the best line: a new best root move, or
// a whole iteration. Its second move is the ponder move of "bestmove".
extern Line bestLine;

// A go begins: its clock starts, and nothing of the last one's lines is
// left to compare with.
void StartInfo();
// The thinking hook of a UCI search.
void UciThinking(const ThinkingReport& report);
// "bestmove", with the best line's reply as the ponder move.
void SendBestMove(Move move);
