// "go" of the UCI front end: its limits read into the engine's, the book's
// move, and the search.
#include "uci/go.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/output.h"
#include "base/words.h"
#include "board/movegen.h"
#include "book/book.h"
#include "driver/options.h"
#include "moves/makemove.h"
#include "moves/movetext.h"
#include "search/level.h"
#include "search/timectl.h"
#include "uci/info.h"
#include "uci/position.h"
#include "uci/sizes.h"

int searching = 0;
int pondering = 0;
int holdBestMove = 0;
SearchLimits ponderhitLimits;
Move resultMove = 0;
static Move bookMove = 0;
static Move searchMoveList[MOVE_LIST_SIZE];

static void TakeResult(const SearchResult& result) { resultMove = result.move; }

// The legal move of mainBoard written as text (coordinates, promotion
// letter in lower case), 0 when there is none.
static Move LegalMoveOfText(const char* text) {
  Move list[MOVE_LIST_SIZE];
  GenerateMoves(mainBoard, list);
  for (int i = 0; list[i]; i++) {
    char move[8];
    MoveToText(list[i], move);
    if (EqualIgnoringCase(move, text)) return list[i];
  }
  return 0;
}

// The book's move for mainBoard, told as the search's answer. The book plays
// its move on the game; the position is put back, as the GUI owns it.
static int ProbeOwnBook() {
  if (!ownBookOption || mainBoard.gamePly + gamePlyOffset >= BOOK_PLIES) return 0;
  const Board before = mainBoard;
  const int irreversible = Thread().lastIrreversiblePly;
  const size_t bookLineLength = strlen(bookLine);
  int played = ProbeBook();
  const u64 reached = mainBoard.hashkey;
  mainBoard = before;
  Thread().lastIrreversiblePly = irreversible;
  bookLine[bookLineLength] = 0;
  if (!played) return 0;
  Move list[MOVE_LIST_SIZE];
  GenerateMoves(before, list);
  for (int i = 0; list[i]; i++) {
    Board after = before;
    MakeMove(list[i], after);
    if (after.hashkey == reached) {
      bookMove = list[i];
      return 1;
    }
  }
  return 0;
}

// Tells the book move with its weight among the book's moves here.
static void SendBookMove(Move move) {
  char text[8];
  MoveToText(move, text);
  BookMoveRow rows[BOOK_ROWS_MAX];
  int count = ListBookMoves(rows, BOOK_ROWS_MAX);
  int weight = 0, total = 0;
  for (int i = 0; i < count; i++) {
    total += rows[i].weight;
    if (strcmp(rows[i].move, text) == 0) weight = rows[i].weight;
  }
  ProtocolLine("info string book move %s weight %d of %d", text, weight, total);
}

// A number argument of "go": digits with an optional sign, clamped to what
// an int holds. 0 with a message when the word is not a number.
static long long GoNumber(const char* name, const char* word) {
  char* end = nullptr;
  errno = 0;
  long long value = strtoll(word, &end, 10);
  if (word[0] == 0 || *end != 0) {
    ProtocolLine("info string go: %s needs a number, not \"%s\"", name, word);
    return 0;
  }
  if (errno == ERANGE || value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return value;
}

// The clock in milliseconds becomes the engine's own time control, less the
// move overhead: the allocation never spends the overhead, so the clock
// never falls below it. A clock at or below the overhead (a negative one
// counts as zero) leaves nothing to spend: the first iteration's move, at
// once.
static void SetClock(long long timeMs, long long incrementMs, long long movesToGo, SearchLimits& limits) {
  long long budget = timeMs - moveOverheadOption;
  if (budget <= 0) {
    budget = 0;
    limits.moveNow = 1;
  }
  comptime = (double)budget / 1000.0;
  increment = incrementMs > 0 ? (double)incrementMs / 1000.0 : 0;
  movesPerControl = movesToGo > 0 ? (int)movesToGo + (mainBoard.gamePly + gamePlyOffset) / 2 : 0;
}

// A go argument that was not given.
constexpr long long NOT_GIVEN = LLONG_MIN;

void StartGo(const char* args) {
  long long times[2] = {NOT_GIVEN, NOT_GIVEN}, increments[2] = {0, 0};
  long long movesToGo = 0, moveTime = NOT_GIVEN, depth = 0, nodeLimit = 0, mate = 0;
  int infinite = 0, ponder = 0, searchMoveCount = 0, readingMoves = 0;
  char word[UCI_WORD_SIZE], value[UCI_WORD_SIZE];
  const char* rest = args;
  for (;;) {
    rest = NextWord(rest, word, sizeof word);
    if (word[0] == 0) break;
    long long* target = nullptr;
    if (strcmp(word, "wtime") == 0) target = &times[WHITE];
    else if (strcmp(word, "btime") == 0) target = &times[BLACK];
    else if (strcmp(word, "winc") == 0) target = &increments[WHITE];
    else if (strcmp(word, "binc") == 0) target = &increments[BLACK];
    else if (strcmp(word, "movestogo") == 0) target = &movesToGo;
    else if (strcmp(word, "movetime") == 0) target = &moveTime;
    else if (strcmp(word, "depth") == 0) target = &depth;
    else if (strcmp(word, "nodes") == 0) target = &nodeLimit;
    else if (strcmp(word, "mate") == 0) target = &mate;
    if (target != nullptr) {
      readingMoves = 0;
      rest = NextWord(rest, value, sizeof value);
      *target = GoNumber(word, value);
    } else if (strcmp(word, "infinite") == 0) {
      readingMoves = 0;
      infinite = 1;
    } else if (strcmp(word, "ponder") == 0) {
      readingMoves = 0;
      ponder = 1;
    } else if (strcmp(word, "searchmoves") == 0) {
      readingMoves = 1;
    } else if (readingMoves) {
      Move m = LegalMoveOfText(word);
      if (m == 0)
        ProtocolLine("info string go searchmoves: %s is not a legal move here", word);
      else if (searchMoveCount < MOVE_LIST_SIZE - 1)
        searchMoveList[searchMoveCount++] = m;
    } else {
      ProtocolLine("info string go: unknown word %s ignored", word);
    }
  }
  searchMoveList[searchMoveCount] = 0;

  StartInfo();
  resultMove = 0;
  bookMove = 0;
  pondering = ponder;
  holdBestMove = infinite || ponder;

  Move list[MOVE_LIST_SIZE];
  int legalMoves = positionUsable ? GenerateMoves(mainBoard, list) : 0;
  if (!positionUsable) {
    ProtocolLine("info string no position to search: %s", positionProblem);
  } else if (legalMoves == 0) {
    ProtocolLine("info depth 0 score %s", Attacks().inCheck ? "mate 0" : "cp 0");
  } else {
    SearchLimits limits = {};
    limits.mode = THINK_PLAY;
    limits.onResult = TakeResult;
    // The book answers a game move only: not an analysis, nor a search
    // restricted or limited by anything but the clock.
    int gameMove = !infinite && !ponder && !analyseModeOption && depth <= 0 && nodeLimit <= 0 && mate <= 0 &&
                   searchMoveCount == 0;
    limits.probeBook = gameMove ? ProbeOwnBook : nullptr;
    limits.multiPV = multiPvLines;
    // A game move is played at the level; an analysis at full strength.
    limits.elo = !infinite && !analyseModeOption ? PlayingElo() : 0;
    limits.levelSeed = levelSeed;
    limits.depth = (int)(depth > MAX_SEARCH_DEPTH ? MAX_SEARCH_DEPTH : depth);
    if (mate > 0 && (limits.depth == 0 || 2 * mate - 1 < limits.depth))
      limits.depth = (int)(2 * mate - 1 < MAX_SEARCH_DEPTH ? 2 * mate - 1 : MAX_SEARCH_DEPTH);
    limits.nodes = nodeLimit > 0 ? (uint64_t)nodeLimit : 0;
    limits.searchMoves = searchMoveCount > 0 ? searchMoveList : nullptr;
    const int side = mainBoard.onMove;
    if (infinite) {
      limits.infinite = 1;
    } else if (moveTime > 0) {
      limits.moveTime = moveTime / 1000.0;
    } else if (moveTime != NOT_GIVEN) {
      limits.moveNow = 1;  // "movetime 0"
    } else if (times[side] != NOT_GIVEN) {
      SetClock(times[side], increments[side], movesToGo, limits);
    } else {
      limits.infinite = 1;  // only depth, nodes, mate or nothing: no clock
    }
    ponderhitLimits = limits;
    if (ponder) limits.infinite = 1;
    searching = 1;
    SearchPosition(limits);
    searching = 0;
    if (bookMove != 0) {
      SendBookMove(bookMove);
      resultMove = bookMove;
      bestLine.count = 0;
    }
  }
}
