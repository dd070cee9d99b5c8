// The UCI front end: command loop, options, positions, "go" and its limits,
// the thinking as "info" lines and the answer as "bestmove".
//
// The engine is single-threaded: "go" runs the search to its end inside the
// command, and the search's input poll reads the commands that may arrive
// meanwhile. "isready", "stop", "ponderhit" and "quit" act at once; any
// other command ends the search as "stop" would (the GUI gets its
// "bestmove") and then runs.
#include "uci/uci.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include "base/clock.h"
#include "base/output.h"
#include "base/poll.h"
#include "base/words.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "book/book.h"
#include "driver/input.h"
#include "driver/options.h"
#include "moves/makemove.h"
#include "moves/movetext.h"
#include "search/engine.h"
#include "search/hash.h"
#include "search/level.h"
#include "search/threads.h"
#include "search/timectl.h"

// Lines may be of any length (a "position" line holds the whole game); a
// FEN is far shorter.
constexpr int FEN_TEXT_SIZE = 8192;
// Far beyond the longest game the record holds (7,936 moves of at most six
// characters); only a broken GUI sends more.
constexpr size_t MAX_LINE_CHARS = 1 << 20;
constexpr int UCI_WORD_SIZE = 128;
// currmove lines come at most this often, and not in the first second.
constexpr double CURRMOVE_INTERVAL = 1.0;

// The position: 0 after a position that could not be set, until the next
// good one; positionProblem says why.
static int positionUsable = 1;
static char positionProblem[FEN_TEXT_SIZE + 256];

// Input: the line being put together from the reader's pieces, and one
// line that arrived during a search and waits for its end.
static std::string lineText;
static int lineTooLong = 0;
static std::string waitingLine;
static int lineWaits = 0;

// The running "go".
static int searching = 0;     // the search of "go" runs
static int pondering = 0;     // "go ponder" and no "ponderhit" yet
static int holdBestMove = 0;  // "infinite" or "ponder": bestmove waits for "stop" or "ponderhit"
static SearchLimits ponderhitLimits;  // the search's limits once "ponderhit" arrives
static double goStartTime = 0;
static double lastCurrMoveTime = 0;
static Move resultMove = 0;
static Move bookMove = 0;
// The last trustworthy thinking of the best line: a new best root move, or
// a whole iteration.
static Line bestLine;
static int bestLineDepth = 0;
static int bestLineScore = 0;
// The last info line sent with a score, without its counters: a finished
// depth that repeats it is not sent again.
static char lastInfoText[MAX_LINE * 6 + 128];
// The whole of the last info line sent, time and nodes included.
static char lastInfoLine[MAX_LINE * 6 + 320];
static Move searchMoveList[MOVE_LIST_SIZE];

// ---------------------------------------------------------------- input

// Adds a piece of input (a line, or part of a longer one) to the line being
// put together. Returns 1 when the line is complete. A line beyond
// MAX_LINE_CHARS keeps only its beginning.
static int AddPiece(const char* piece) {
  size_t length = strlen(piece);
  int complete = length > 0 && piece[length - 1] == '\n';
  if (complete) length--;
  if (lineText.size() + length > MAX_LINE_CHARS)
    lineTooLong = 1;
  else
    lineText.append(piece, length);
  return complete;
}

static void RefusePosition(const char* format, ...) PRINTF_LIKE(1, 2);

// Hands out the line put together (without its line end) and starts the
// next. A line that was too long is refused with a message and handed out
// empty; when it set a position, there is no position until the next one.
static void TakeLine(std::string& line) {
  size_t length = lineText.size();
  while (length > 0 && isspace((unsigned char)lineText[length - 1])) length--;
  line.assign(lineText, 0, length);
  lineText.clear();
  if (lineTooLong) {
    lineTooLong = 0;
    char word[UCI_WORD_SIZE];
    NextWord(line.c_str(), word, sizeof word);
    if (strcmp(word, "position") == 0)
      RefusePosition("a position line longer than %zu characters: no position until the next good one",
                     MAX_LINE_CHARS);
    else
      ProtocolLine("info string line longer than %zu characters ignored", MAX_LINE_CHARS);
    line.clear();
  }
}

// The next command line, waiting for it: a line held back by a search
// first, then lines the xboard front end queued, then standard input.
// Returns 0 at the end of input.
static int NextLine(std::string& line) {
  if (lineWaits) {
    line = waitingLine;
    lineWaits = 0;
    return 1;
  }
  char piece[INPUT_LINE_SIZE];
  if (TakeFromRing(piece)) {
    AddPiece(piece);
    TakeLine(line);
    return 1;
  }
  for (;;) {
    if (!ReadInputLine(piece)) {
      if (lineText.empty()) return 0;
      TakeLine(line);  // an unterminated last line still counts
      return 1;
    }
    if (AddPiece(piece)) {
      TakeLine(line);
      return 1;
    }
  }
}

// The first word of a line and the text after it.
static const char* FirstWord(const char* line, char* word) { return NextWord(line, word, UCI_WORD_SIZE); }

// ---------------------------------------------------------------- output

static void MovesText(const Line& line, char* text, size_t size) {
  size_t length = 0;
  text[0] = 0;
  for (int i = 0; i < line.count && i < MAX_LINE; i++) {
    char move[8];
    MoveToText(line.moves[i], move);
    int added = snprintf(text + length, size - length, "%s%s", i > 0 ? " " : "", move);
    if (added < 0 || (size_t)added >= size - length) break;
    length += (size_t)added;
  }
}

static void ScoreText(int score, const Line& line, char* text, size_t size) {
  if (IsMateScore(score))
    snprintf(text, size, "mate %d", MateInMoves(mainBoard, score, line));
  else
    snprintf(text, size, "cp %d", score);
}

// One info line with a score. A line that says nothing new (the same
// depth, line rank, score and moves as the last one sent) is dropped unless
// always is set; a line the same word for word as the last one, always.
static void SendInfo(int depth, int selective, int score, int bound, int rank, const Line& line, uint64_t nodeCount,
                     int always) {
  char scoreText[32];
  ScoreText(score, line, scoreText, sizeof scoreText);
  char pv[MAX_LINE * 6 + 1];
  MovesText(line, pv, sizeof pv);
  char rankText[24] = "";
  if (rank > 0) snprintf(rankText, sizeof rankText, " multipv %d", rank);
  const char* boundText = bound == SCORE_LOWER ? " lowerbound" : bound == SCORE_UPPER ? " upperbound" : "";
  char text[sizeof lastInfoText];
  snprintf(text, sizeof text, "%d%s %s%s %s", depth, rankText, scoreText, boundText, pv);
  if (!always && strcmp(text, lastInfoText) == 0) return;
  strcpy(lastInfoText, text);

  double elapsed = ElapsedSince(goStartTime);
  long long ms = (long long)(elapsed * 1000);
  uint64_t nps = ms > 0 ? nodeCount * 1000 / (uint64_t)ms : 0;
  char whole[sizeof lastInfoLine];
  snprintf(whole, sizeof whole,
           "info depth %d seldepth %d%s score %s%s time %lld nodes %" PRIu64 " nps %" PRIu64 " hashfull %d%s%s", depth,
           selective > depth ? selective : depth, rankText, scoreText, boundText, ms, nodeCount, nps, HashTableFull(),
           line.count > 0 ? " pv " : "", pv);
  // A line sent again (the last line of a stopped search) only when its
  // time or nodes have changed: word for word it would say nothing new.
  if (strcmp(whole, lastInfoLine) == 0) return;
  strcpy(lastInfoLine, whole);
  ProtocolLine("%s", whole);
}

static int bestLineBound = SCORE_EXACT;

static void UciThinking(const ThinkingReport& report) {
  switch (report.kind) {
    case THINKING_ROOT_MOVE: {
      double elapsed = ElapsedSince(goStartTime);
      if (elapsed < CURRMOVE_INTERVAL || elapsed - lastCurrMoveTime < CURRMOVE_INTERVAL) return;
      lastCurrMoveTime = elapsed;
      char move[8];
      MoveToText(report.rootMove, move);
      ProtocolLine("info depth %d currmove %s currmovenumber %d", report.ply, move, report.rootMoveNumber);
      return;
    }
    case THINKING_NEW_BEST:
      if (report.multiPv <= 1) {
        bestLine = *report.line;
        bestLineDepth = report.ply;
        bestLineScore = report.score;
        bestLineBound = SCORE_EXACT;
      }
      SendInfo(report.ply, report.selDepth, report.score, SCORE_EXACT, report.multiPv, *report.line, report.nodes, 1);
      return;
    case THINKING_BOUND:
      SendInfo(report.ply, report.selDepth, report.score, report.bound, report.multiPv, *report.line, report.nodes, 1);
      return;
    case THINKING_ITERATION:
    case THINKING_STOPPED: {
      // An iteration cut off by a stop, or one that ended without a line,
      // has nothing new to send: the best line's last report goes out again
      // with the nodes of the whole search; the other lines keep what they
      // sent.
      const int fresh = report.kind == THINKING_ITERATION && report.line->count > 0;
      if (report.multiPv > 1) {
        if (fresh)
          SendInfo(report.ply, report.selDepth, report.score, report.bound, report.multiPv, *report.line,
                   report.nodes, 0);
        return;
      }
      if (fresh) {
        bestLine = *report.line;
        bestLineDepth = report.ply;
        bestLineScore = report.score;
        bestLineBound = report.bound;
      }
      if (bestLine.count > 0)
        SendInfo(bestLineDepth, report.selDepth, bestLineScore, bestLineBound, report.multiPv, bestLine, report.nodes,
                 !fresh);
      return;
    }
    default:
      return;
  }
}

static void SendBestMove(Move move) {
  if (move == 0) {
    ProtocolLine("bestmove 0000");
    return;
  }
  char text[8];
  MoveToText(move, text);
  if (bestLine.count >= 2 && bestLine.moves[0] == move) {
    char reply[8];
    MoveToText(bestLine.moves[1], reply);
    ProtocolLine("bestmove %s ponder %s", text, reply);
  } else {
    ProtocolLine("bestmove %s", text);
  }
}

// ---------------------------------------------------------------- search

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

// Runs a command line. While a "go" is under way (searching, or done and
// holding its bestmove) only the commands marked in the table act; any
// other line waits for the end of the go, which it brings about as "stop"
// would. Defined with the command table below.
static void RunCommand(const char* line);

// The input poll of a search: every whole line waiting is acted on, then the
// clock is looked at. Once the search is stopped the lines behind wait for
// its bestmove ("stop" and "quit" sent together get the bestmove first).
static void UciPoll() {
  char piece[INPUT_LINE_SIZE];
  while (!lineWaits && !quitFlag && Thread().endSearch != STOP_NOW) {
    int got = PollInputLine(piece);
    if (got == 0) break;
    if (got < 0) {  // end of input ends the engine
      quitFlag = 1;
      StopSearch();
      break;
    }
    if (AddPiece(piece)) {
      std::string line;
      TakeLine(line);
      RunCommand(line.c_str());
    }
  }
  CheckStopTimes();
}

// After a search that is done before the GUI wants its answer: wait for
// "stop" or "ponderhit", answering "isready" meanwhile.
static void WaitForRelease() {
  std::string line;
  while (holdBestMove && !quitFlag) {
    if (!NextLine(line)) {
      quitFlag = 1;
      return;
    }
    RunCommand(line.c_str());
  }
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

static void CommandGo(const char* args) {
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

  bestLine.count = 0;
  bestLineDepth = 0;
  lastInfoText[0] = 0;
  lastInfoLine[0] = 0;
  resultMove = 0;
  bookMove = 0;
  goStartTime = ReadClock();
  lastCurrMoveTime = 0;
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
  WaitForRelease();
  pondering = 0;
  if (quitFlag) return;
  SendBestMove(resultMove);
}

// ---------------------------------------------------------------- position

// The placement field: eight ranks of eight squares, piece letters and
// digits only.
static int PlacementIsWellFormed(const char* text, size_t length) {
  int ranks = 1, squares = 0;
  for (size_t i = 0; i < length; i++) {
    char c = text[i];
    if (c == '/') {
      if (squares != 8) return 0;
      ranks++;
      squares = 0;
    } else if (c >= '1' && c <= '8') {
      squares += c - '0';
    } else if (strchr("PNBRQKpnbrqk", c) != nullptr) {
      squares++;
    } else {
      return 0;
    }
    if (squares > 8) return 0;
  }
  return ranks == 8 && squares == 8;
}

// Checks a FEN (placement, side to move, castling, en passant; the move
// counters may follow) and writes the position as the engine reads it, with
// the counters as given, into usable. Returns the reason it cannot be played
// from, nullptr when it can.
static const char* CheckFen(const char* fen, char* usable) {
  char fields[6][UCI_WORD_SIZE];
  const char* rest = fen;
  for (auto& field : fields) rest = NextWord(rest, field, sizeof field);
  // Castling and en passant may be left out: none of either.
  if (fields[2][0] == 0) strcpy(fields[2], "-");
  if (fields[3][0] == 0) strcpy(fields[3], "-");
  if (!PlacementIsWellFormed(fields[0], strlen(fields[0]))) return "the placement is not eight ranks of eight squares";
  if (strcmp(fields[1], "w") != 0 && strcmp(fields[1], "b") != 0) return "the side to move is not w or b";
  if (strcmp(fields[2], "-") != 0 && strspn(fields[2], "KQkqABCDEFGHabcdefgh") != strlen(fields[2]))
    return "the castling field is not - or letters of KQkq and of the files";
  const char* ep = fields[3];
  if (strcmp(ep, "-") != 0 && !(strlen(ep) == 2 && ep[0] >= 'a' && ep[0] <= 'h' && (ep[1] == '3' || ep[1] == '6')))
    return "the en passant field is not - or a square on the third or sixth rank";

  Board board;
  board.gamePly = 0;
  char fourFields[4 * UCI_WORD_SIZE];
  snprintf(fourFields, sizeof fourFields, "%s %s - %s", fields[0], fields[1], fields[3]);
  ReadFen(fourFields, board);
  // The rights need the placement: a letter naming no rook, a king off its
  // back rank, more than two rights for a side.
  if (strcmp(fields[2], "-") != 0) {
    const char* problem = ReadCastlingField(fields[2], strlen(fields[2]), board);
    if (problem) return problem;
  }
  const u64 backRanks = 0xFF000000000000FFull;
  if ((board.wPawn | board.bPawn) & backRanks) return "a pawn stands on the first or last rank";
  if (!IsGamePosition(board))
    return PopCount(board.wKing) != 1 || PopCount(board.bKing) != 1 ? "each side needs one king"
                                                                     : "the side not to move is in check";
  // An en passant square with no pawn that just made the double step is
  // dropped.
  if (board.castleStat & EP_FLAG) {
    int fileIndex = (board.castleStat >> 4) & 7;
    int pawnSquare = board.onMove == WHITE ? 32 + fileIndex : 24 + fileIndex;
    int pawn = board.onMove == WHITE ? BPAWN : WPAWN;
    if (board.mailbox[pawnSquare] != pawn) board.castleStat &= 15;
  }
  WriteFen(board, usable);
  // The half-move clock and move number go on into the game record.
  if (fields[4][0] != 0) {
    strcat(usable, " ");
    strcat(usable, fields[4]);
    if (fields[5][0] != 0) {
      strcat(usable, " ");
      strcat(usable, fields[5]);
    }
  }
  return nullptr;
}

// A position that cannot be set: the message goes out as an info string,
// and "go" searches nothing until the next good position.
static void RefusePosition(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(positionProblem, sizeof positionProblem, format, args);
  va_end(args);
  ProtocolLine("info string %s", positionProblem);
  positionUsable = 0;
}

static void CommandPosition(const char* args) {
  char word[UCI_WORD_SIZE];
  const char* rest = NextWord(args, word, sizeof word);
  char fen[FEN_TEXT_SIZE + 2 * UCI_WORD_SIZE];
  const char* fenText = nullptr;
  if (strcmp(word, "fen") == 0) {
    // The FEN runs up to the word "moves" or the end of the line.
    const char* movesWord = rest;
    char next[UCI_WORD_SIZE];
    for (;;) {
      const char* after = NextWord(movesWord, next, sizeof next);
      if (next[0] == 0 || strcmp(next, "moves") == 0) break;
      movesWord = after;
    }
    size_t length = (size_t)(movesWord - rest);
    if (length >= FEN_TEXT_SIZE) {
      RefusePosition("illegal position (a FEN of %zu characters)", length);
      return;
    }
    char given[FEN_TEXT_SIZE];
    memcpy(given, rest, length);
    given[length] = 0;
    const char* reason = CheckFen(given, fen);
    if (reason != nullptr) {
      RefusePosition("illegal position (%s): %s", reason, given + strspn(given, " "));
      return;
    }
    fenText = fen;
    rest = movesWord;
  } else if (strcmp(word, "startpos") != 0) {
    RefusePosition("position needs startpos or fen, not \"%s\"", word);
    return;
  }
  const char* moves = NextWord(rest, word, sizeof word);
  if (word[0] != 0 && strcmp(word, "moves") != 0) {
    ProtocolLine("info string position: \"%s\" where moves should begin; no moves played", word);
    moves = nullptr;
  } else if (word[0] == 0) {
    moves = nullptr;
  }
  char badMove[16];
  int set = SetPosition(fenText, moves, badMove, sizeof badMove);
  if (set == 0) {
    RefusePosition("illegal move %s: no position until the next good one", badMove);
  } else if (set < 0) {
    RefusePosition("the game is longer than %d half-moves: no position until the next good one", MAX_GAME_PLIES);
  } else {
    positionUsable = 1;
  }
}

// ---------------------------------------------------------------- options

// A whole decimal number in [low, high]; 0 with the reason when it is not.
static int SpinValue(const char* name, const char* value, int low, int high, int* result) {
  char* end = nullptr;
  errno = 0;
  long number = strtol(value, &end, 10);
  if (value[0] == 0 || *end != 0 || errno == ERANGE) {
    ProtocolLine("info string %s: \"%s\" is not a number; unchanged", name, value);
    return 0;
  }
  if (number < low || number > high) {
    ProtocolLine("info string %s: %ld is outside %d to %d; unchanged", name, number, low, high);
    return 0;
  }
  *result = (int)number;
  return 1;
}

static int CheckValue(const char* name, const char* value, int* result) {
  if (EqualIgnoringCase(value, "true")) *result = 1;
  else if (EqualIgnoringCase(value, "false")) *result = 0;
  else {
    ProtocolLine("info string %s: \"%s\" is not true or false; unchanged", name, value);
    return 0;
  }
  return 1;
}

// The options with their defaults (not their current values): the rc
// file's hash size, book and level as they were when UCI began.
static void SendOptions() {
  for (int i = 0; i < OPTION_ROWS; i++) {
    const OptionRow& row = optionTable[i];
    if (row.uciName == nullptr) continue;
    if (row.type == OPTION_SPIN)
      ProtocolLine("option name %s type spin default %d min %d max %d", row.uciName, OptionDefault(row), row.low,
                   OptionHigh(row));
    else if (row.type == OPTION_CHECK)
      ProtocolLine("option name %s type check default %s", row.uciName, OptionDefault(row) ? "true" : "false");
    else if (row.type == OPTION_FILE)
      ProtocolLine("option name %s type string default %s", row.uciName,
                   OptionDefaultText(row)[0] == 0 || strcmp(OptionDefaultText(row), "off") == 0
                       ? "<empty>"
                       : OptionDefaultText(row));
    else
      ProtocolLine("option name %s type button", row.uciName);
  }
}

// Applies VALUE to the row: a number in its range, true or false, or a
// file name ("<empty>" for none).
static void SetOptionValue(const OptionRow& row, const char* name, const char* value) {
  int number = 0;
  const char* note = nullptr;
  if (row.type == OPTION_SPIN) {
    if (!SpinValue(name, value, row.low, OptionHigh(row), &number)) return;
    note = SetOption(row, number);
  } else if (row.type == OPTION_CHECK) {
    if (!CheckValue(name, value, &number)) return;
    note = SetOption(row, number);
  } else if (row.type == OPTION_FILE) {
    note = row.setText(strcmp(value, "<empty>") == 0 ? "" : value);
  } else {
    note = SetOption(row, 0);
  }
  if (note) ProtocolLine("info string %s: %s", name, note);
}

static void CommandSetOption(const char* args) {
  // setoption name NAME [value VALUE]: the name may hold blanks, the value
  // is the rest of the line.
  char word[UCI_WORD_SIZE];
  const char* rest = NextWord(args, word, sizeof word);
  if (strcmp(word, "name") != 0) {
    ProtocolLine("info string setoption needs: name NAME [value VALUE]");
    return;
  }
  char name[UCI_WORD_SIZE] = "";
  const char* value = "";
  for (;;) {
    const char* after = NextWord(rest, word, sizeof word);
    if (word[0] == 0) break;
    if (strcmp(word, "value") == 0) {
      value = after;
      while (isspace((unsigned char)*value)) value++;
      break;
    }
    if (name[0] != 0 && strlen(name) + 1 < sizeof name) strcat(name, " ");
    if (strlen(name) + strlen(word) < sizeof name) strcat(name, word);
    rest = after;
  }

  for (int i = 0; i < OPTION_ROWS; i++) {
    if (optionTable[i].uciName && EqualIgnoringCase(name, optionTable[i].uciName)) {
      SetOptionValue(optionTable[i], name, value);
      return;
    }
  }
  ProtocolLine("info string unknown option \"%s\"", name);
}

// ---------------------------------------------------------------- commands

static void SendIdentity() {
  ProtocolLine("id name %s", VERSION_TEXT);
  ProtocolLine("id author the Quorvel developers");
  SendOptions();
  ProtocolLine("uciok");
}

static void CommandIsReady(const char*) { ProtocolLine("readyok"); }

static void CommandStop(const char*) {
  holdBestMove = 0;
  if (searching) StopSearch();
}

// Turns a ponder search into the engine's own. A search that is done before
// the hit only releases its bestmove.
static void CommandPonderhit(const char*) {
  if (searching) {
    if (!pondering) return;
    pondering = 0;
    RestartClock(ponderhitLimits);
  }
  holdBestMove = 0;
}

static void CommandQuit(const char*) {
  quitFlag = 1;
  if (searching) {
    positionLeft = 1;
    StopSearch();
  }
}

static void CommandNewGame(const char*) {
  NewGame();
  forceMode = 1;
  positionUsable = 1;
}

static void CommandUci(const char*) { SendIdentity(); }

// No debug output or registration.
static void CommandNothing(const char*) {}

// args is the text after the command word.
typedef void (*UciAction)(const char* args);

struct UciCommandRow {
  const char* word;
  UciAction action;
  // Acts at once while a go is under way; any other command ends the go
  // first and then runs.
  bool duringGo;
};

static const UciCommandRow uciCommandTable[] = {
    {"isready", CommandIsReady, true},
    {"stop", CommandStop, true},
    {"ponderhit", CommandPonderhit, true},
    {"quit", CommandQuit, true},
    {"debug", CommandNothing, true},
    {"position", CommandPosition, false},
    {"go", CommandGo, false},
    {"ucinewgame", CommandNewGame, false},
    {"setoption", CommandSetOption, false},
    {"uci", CommandUci, false},
    {"register", CommandNothing, false},
};

// The row of a command word; nullptr for a word that is no command.
static const UciCommandRow* CommandRow(const char* word) {
  for (const UciCommandRow& candidate : uciCommandTable)
    if (strcmp(word, candidate.word) == 0) return &candidate;
  return nullptr;
}

static void RunCommand(const char* line) {
  // Unknown words before a command are skipped, as UCI asks ("joho isready"
  // is "isready"); a line without a command is named by its first word.
  char word[UCI_WORD_SIZE];
  const UciCommandRow* row = nullptr;
  const char* args = line;
  while (row == nullptr) {
    args = NextWord(args, word, sizeof word);
    if (word[0] == 0) break;
    row = CommandRow(word);
  }
  if (row == nullptr) {
    args = FirstWord(line, word);
    if (word[0] == 0) return;
  }
  if (holdBestMove || searching) {
    if (row == nullptr || !row->duringGo) {
      waitingLine = line;
      lineWaits = 1;
      holdBestMove = 0;
      // A new position or game before "stop": nothing more of the old one.
      if (searching && row != nullptr && (row->action == CommandPosition || row->action == CommandNewGame))
        positionLeft = 1;
      if (searching) StopSearch();
      return;
    }
  }
  if (row == nullptr) {
    ProtocolLine("info string unknown command %.100s", word);
    return;
  }
  row->action(args);
}

void RunUci() {
  // A session starts with no line half read, waiting or held back, even
  // when an earlier one ended in the middle of a "go".
  lineText.clear();
  lineTooLong = 0;
  waitingLine.clear();
  lineWaits = 0;
  searching = pondering = holdBestMove = 0;
  StartProtocolOutput("info string ");
  // The engine's remarks (time allocation, re-searches, book lines) go to
  // the log; the GUI gets UCI lines and the info strings meant for its user.
  KeepConsoleInLog(1);
  KeepSettingDefaults();
  multiPvLines = 1;
  thinkingHook = UciThinking;
  ThisThread(inputPoll) = UciPoll;
  // The GUI plays the game: the engine never moves, ponders or kibitzes on
  // its own.
  forceMode = 1;
  computerSide = 2;
  ponderMode = 0;
  kibitzMode = 0;
  SetPosition(nullptr, nullptr, nullptr, 0);
  SendIdentity();
  std::string line;
  while (!quitFlag) {
    if (!NextLine(line)) break;
    RunCommand(line.c_str());
  }
  quitFlag = 1;
}
