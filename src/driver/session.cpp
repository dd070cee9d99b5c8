// The search the xboard/console interpreter runs now.
#include "driver/session.h"

int runningThink = -1;

void RunThink(const SearchLimits& limits) {
  runningThink = limits.mode;
  SearchPosition(limits);
  runningThink = -1;
}

void AnalyseMainBoard() {
  SearchLimits limits = {};
  limits.mode = THINK_ANALYSE;
  limits.adjudicate = 1;
  RunThink(limits);
}
