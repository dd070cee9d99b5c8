// The xboard/console interpreter: one line of the input ring per call, and
// its loop.
#include "xboard/commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/clock.h"
#include "base/output.h"
#include "base/words.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "book/book.h"
#include "console/diagnostics.h"
#include "console/epd.h"
#include "driver/config.h"
#include "driver/input.h"
#include "driver/options.h"
#include "moves/movetext.h"
#include "moves/parsemove.h"
#include "search/engine.h"
#include "search/hash.h"
#include "search/threads.h"
#include "search/timectl.h"
#include "xboard/help.h"
#include "xboard/play.h"
#include "xboard/takeback.h"

constexpr int COMMAND_WORD_SIZE = 64;  // 63 characters and the terminator
constexpr int ARGUMENT_SIZE = 15;      // 14 characters and the terminator
// "setboard" and one blank: the position starts at the tenth character.
constexpr size_t SETBOARD_FEN_OFFSET = 9;

// line is the whole command line without its line end; args is the text
// after the command word.
typedef void (*CommandAction)(const char* line, const char* args);

struct CommandRow {
  const char* word;
  CommandAction action;
};

// What an xboard interface reads as the engine's word: moves, replies,
// results, thinking lines and the book listing (a blank first) and its empty
// closing line. Everything else goes to it as a comment.
static int IsXboardProtocolLine(const char* line) {
  static const char* const prefixes[] = {"move ",        "feature ",   "pong ",   "Illegal move", "Error (",
                                         "resign",       "offer draw", "1-0 {",   "0-1 {",        "1/2-1/2 {",
                                         "tellusererror ", "telluser ", "tellics ", "Hint: ",     "stat01: "};
  for (const char* prefix : prefixes)
    if (strncmp(line, prefix, strlen(prefix)) == 0) return 1;
  if (line[0] == ' ') return 1;
  // A thinking line of depth 10 or more: its digits and a blank.
  size_t digits = strspn(line, "0123456789");
  return digits > 0 && line[digits] == ' ';
}

// The part of the clock an xboard game keeps back: xboard stops the clock
// only once it has read and handled the move, later still through an
// adapter or on a loaded machine, and in a fast game (5 s with 0.05 s a
// move) those few hundredths a move added up to a loss on time.
constexpr double XBOARD_CLOCK_RESERVE = 0.1;

// From "xboard" on, every line the engine prints is a protocol line or a
// comment; the texts for people stay as they are, behind "# ". The clock
// is a GUI's, with its reserve.
static void CommandXboard(const char*, const char*) {
  StartCommentedOutput(IsXboardProtocolLine);
  clockReserve = XBOARD_CLOCK_RESERVE;
  printf("# xboard mode activated\n");
}

// A command that leaves the position of a running search (a new one, a
// move in analysis or on a ponder search, the end of the analysis, a new
// game, quit): nothing more of that search is shown.
static void LeaveSearchedPosition() {
  if (Thread().inSearch != 0) positionLeft = 1;
}

// "uci" after other commands: the interpreter ends and the main loop hands
// the process to the UCI front end for good; a running search ends first.
static int uciRequested = 0;

static void CommandUci(const char*, const char*) {
  if (Thread().inSearch != 0) {
    LeaveSearchedPosition();
    StopSearch();
    PutBackLine();
    return;
  }
  uciRequested = 1;
}

static void CommandQuit(const char*, const char*) {
  LeaveSearchedPosition();
  StopSearch();
  quitFlag = 1;
  printf("Received quit. Need to exit game.\n");
}

static void CommandExit(const char*, const char*) {
  LeaveSearchedPosition();
  if (analysisMode) {  // leaves analysis mode for force mode
    StopSearch();
    analysisMode = 0;
    analysisDue = 0;
    forceMode = 1;
    computerSide = 2;
    return;
  }
  StopSearch();
  quitFlag = 1;
  printf("Received exit. Exiting game.\n");
}

// The n-th argument word (from 0) of the text after the command word.
static void Argument(const char* args, int n, char* word) {
  for (int i = 0; i <= n; i++) args = NextWord(args, word, ARGUMENT_SIZE);
}

static int IntArgument(const char* args, int n) {
  char word[ARGUMENT_SIZE];
  Argument(args, n, word);
  return ToInt(word);
}

// The settings xboard's "Engine Settings" dialog shows, with their values
// now.
static void PrintOptionFeatures() {
  for (int i = 0; i < OPTION_ROWS; i++) {
    const OptionRow& row = optionTable[i];
    if (row.xboardName == nullptr) continue;
    if (row.type == OPTION_FILE)
      printf("feature option=\"%s -file %s\"\n", row.xboardName, row.text());
    else if (row.type == OPTION_CHECK)
      printf("feature option=\"%s -check %d\"\n", row.xboardName, OptionValue(row) ? 1 : 0);
    else
      printf("feature option=\"%s -spin %d %d %d\"\n", row.xboardName, OptionValue(row), row.low, OptionHigh(row));
  }
}

static void CommandProtover(const char*, const char*) {
  printf("feature done=0\n");
  printf("feature colors=0\n");
  printf("feature setboard=1\n");
  printf("feature usermove=1\n");
  printf("feature myname=\"%s\"\n", VERSION_TEXT);
  printf("feature ping=1\n");
  printf("feature variants=\"normal,fischerandom\"\n");
  static const char* const guiFeatures[] = {"analyze=1", "memory=1", "sigint=0",    "sigterm=0",
                                            "draw=1",    "pause=1",  "playother=1", "smp=1"};
  for (const char* feature : guiFeatures) printf("feature %s\n", feature);
  PrintOptionFeatures();
  SleepMilliseconds(50);
  printf("feature done=1\n");
}

static void CommandAccepted(const char*, const char* args) {
  static const char* const announced[] = {"done",    "colors", "setboard", "usermove", "myname",
                                          "ping",    "analyze", "memory",  "sigint",   "sigterm",
                                          "draw",    "pause",   "playother", "option", "variants", "smp"};
  char feature[ARGUMENT_SIZE];
  Argument(args, 0, feature);
  for (const char* name : announced) {
    if (strcmp(feature, name) == 0) {
      printf("#feature %s accepted\n", feature);
      return;
    }
  }
  printf("#Error: unknown feature %s accepted\n", feature);
}

static void CommandRejected(const char*, const char* args) {
  char feature[ARGUMENT_SIZE];
  Argument(args, 0, feature);
  // A GUI may turn down any feature; bare moves and the rest still work.
  printf("#feature %s rejected\n", feature);
}

// Commands that change the game position wait for the end of a running
// analysis (stopped at once), so that it restarts from the new position.
static int WaitsForTheAnalysis() {
  if (!analysisMode || Thread().inSearch == 0) return 0;
  LeaveSearchedPosition();
  StopSearch();
  PutBackLine();
  return 1;
}

// Set by an unsupported variant until "new" or a supported one.
static int variantRefused = 0;

static void CommandNew(const char*, const char*) {
  LeaveSearchedPosition();
  StopSearch();
  if (Thread().inSearch != 0) {
    // The running search belongs to the old game: it ends without a move
    // and without another word.
    DropRunningSearch();
    PutBackLine();
    return;
  }
  NewGame();
  castlingText = CASTLING_KING_STEP;
  variantRefused = 0;
  ResetThinkingOutput();
  fixedDepth = 0;
  ForgetSavedStates();
  illegalPosition = 0;
  // The ponder search that fell due with the last game's last move is not
  // for this game.
  if (ponderMode == 2) ponderMode = 1;
  if (analysisMode) {  // a new game to analyse: still no side for the engine
    forceMode = 1;
    computerSide = 2;
    analysisDue = 1;
  }
}

// "variant fischerandom" makes the game Chess960 (the GUI sends its start
// position with setboard), with castling as O-O and O-O-O both ways;
// "variant normal" and "new" return to standard chess. Any other variant is
// refused, and no position is played until a supported one or "new".
static void CommandVariant(const char* line, const char* args) {
  if (WaitsForTheAnalysis()) return;
  char name[ARGUMENT_SIZE];
  Argument(args, 0, name);
  if (strcmp(name, "normal") == 0 || strcmp(name, "fischerandom") == 0) {
    castlingText = strcmp(name, "normal") == 0 ? CASTLING_KING_STEP : CASTLING_OO;
    variantRefused = 0;
    return;
  }
  printf("Error (unsupported variant): %s\n", line);
  variantRefused = 1;
  illegalPosition = 1;
}

static void CommandForce(const char*, const char*) {
  LeaveSearchedPosition();
  forceMode = 1;
  computerSide = 2;
  StopSearch();
  if (Thread().inSearch != 0) PutBackLine();
}

// The engine takes no side in analysis or on a position that is no game.
static int RefusedWithoutAGame(const char* line) {
  if (!analysisMode && !illegalPosition) return 0;
  printf("Error (%s): %s\n", analysisMode ? "command not legal now" : "illegal position", line);
  return 1;
}

static void CommandGo(const char* line, const char*) {
  if (Thread().inSearch != 0) {
    // A ponder search gives way to the engine's own move.
    if (runningThink == THINK_PONDER) {
      StopSearch();
      PutBackLine();
      return;
    }
    printf("Error(go): Computer is already searching.\n");
    return;
  }
  if (RefusedWithoutAGame(line)) return;
  forceMode = 0;
  ClearStopRequest();
  computerSide = mainBoard.onMove;
  Thread().searchStartTime = ReadClock();
}

// The engine plays the side that is not to move; with pondering on it
// ponders at once.
static void CommandPlayother(const char* line, const char*) {
  if (Thread().inSearch != 0) {
    StopSearch();
    PutBackLine();
    return;
  }
  if (RefusedWithoutAGame(line)) return;
  forceMode = 0;
  computerSide = 1 - mainBoard.onMove;
  if (ponderMode != 0) ponderMode = 2;
}

static void CommandMoveNow(const char*, const char*) { StopSearch(); }

static void CommandUsermove(const char*, const char* args) {
  if (WaitsForTheAnalysis()) return;
  if (illegalPosition) {
    printf("Error (illegal position): usermove\n");
    return;
  }
  if (Thread().inPonder == 1) {
    LeaveSearchedPosition();
    StopSearch();
  }
  Thread().searchStartTime = ReadClock();
  char move[ARGUMENT_SIZE];
  Argument(args, 0, move);
  SaveStateBeforeMove();
  if (ParseUserMove(move)) {
    if (analysisMode) analysisDue = 1;
    return;
  }
  DropSavedState();
  // The interface reads this line and takes the move back; the board and
  // the legal moves are for a person, as comments.
  printf("Illegal move: %s\n", move);
  DisplayBoard(mainBoard, 1, "# ");
  Move list[MOVE_LIST_SIZE];
  GenerateMoves(mainBoard, list);
  PrintMoveList(list);
  DisplayBoard(mainBoard, 1, "# ");
}

// "undo" takes back one half-move, "remove" two (the user's move and the
// engine's reply; the engine keeps its side).
static void TakeBackHalfMoves(const char* line, int halfMoves) {
  if (Thread().inSearch != 0) {
    LeaveSearchedPosition();
    StopSearch();
    PutBackLine();
    return;
  }
  if (!TakeBack(halfMoves)) {
    printf("Error (nothing to take back): %s\n", line);
    return;
  }
  if (ponderMode == 2) ponderMode = 1;
  if (analysisMode) analysisDue = 1;
}

static void CommandUndo(const char* line, const char*) { TakeBackHalfMoves(line, 1); }
static void CommandRemove(const char* line, const char*) { TakeBackHalfMoves(line, 2); }

static void CommandAnalyze(const char* line, const char*) {
  if (!analysisMode && illegalPosition == NO_POSITION) {
    printf("Error (illegal position): %s\n", line);
    return;
  }
  if (Thread().inSearch != 0) {
    // The engine's own search ends without a move; analysis takes over.
    if (!analysisMode) forceMode = 1;
    StopSearch();
    PutBackLine();
    return;
  }
  analysisMode = 1;
  analysisDue = 1;
  forceMode = 1;
  computerSide = 2;
  if (ponderMode == 2) ponderMode = 1;
}

static void CommandStatus(const char*, const char*) {
  if (analysisMode) PrintAnalysisStatus();
}

static void CommandHint(const char*, const char*) {
  char move[8];
  if (HintMove(move)) printf("Hint: %s\n", move);
}

// Book moves for the position, for a dialog: each line begins with a blank
// and an empty line ends the text.
static void CommandBk(const char*, const char*) {
  BookMoveRow rows[BOOK_ROWS_MAX];
  int count = ListBookMoves(rows, BOOK_ROWS_MAX);
  if (count == 0) printf(" no book moves for this position\n");
  for (int i = 0; i < count; i++) printf(" %s %d %.0f%%\n", rows[i].move, rows[i].weight, rows[i].percent);
  printf("\n");
}

// A draw offer is accepted when the engine's last searched move in this game
// scored worse than this for it; otherwise it plays on without a word.
static const int DRAW_ACCEPT_SCORE = -150;

static void CommandDraw(const char*, const char*) {
  if (analysisMode || (computerSide != WHITE && computerSide != BLACK)) return;
  // Half-moves of this game only: the game started where take-back ends.
  int first = mainBoard.gamePly - SavedStateCount();
  for (int i = mainBoard.gamePly - 1; i >= first && i >= 0; i--) {
    if (i >= GAME_HISTORY_SIZE || (i & 1) != computerSide) continue;
    int score = computerSide == WHITE ? Thread().gameHistory[i].score : -Thread().gameHistory[i].score;
    if (score < DRAW_ACCEPT_SCORE) printf("offer draw\n");
    return;
  }
}

// A base written as minutes:seconds ("0:30", as xboard sends bases that are
// not whole minutes) counts its seconds too; a plain number is whole minutes.
// A number of seconds with an optional fraction ("0.5", as runners send
// sub-second increments); 0 when the word is not a number.
static double SecondsArgument(const char* args, int n) {
  char word[ARGUMENT_SIZE];
  Argument(args, n, word);
  char* end = nullptr;
  double seconds = strtod(word, &end);
  return end == word || !std::isfinite(seconds) ? 0 : seconds;
}

static double BaseMinutesArgument(const char* args) {
  char word[ARGUMENT_SIZE];
  Argument(args, 1, word);
  double minutes = ToInt(word);
  const char* colon = strchr(word, ':');
  if (colon) minutes += ToInt(colon + 1) / 60.0;
  return minutes;
}

static void CommandLevel(const char*, const char* args) {
  movesPerControl = (int)ClampArgument(IntArgument(args, 0), 0, MAX_MOVES_PER_CONTROL, "level moves");
  baseMinutes = ClampArgument(BaseMinutesArgument(args), 0, MAX_CLOCK_SECONDS / 60, "level minutes");
  increment = ClampArgument(SecondsArgument(args, 2), 0, MAX_CLOCK_SECONDS, "level increment");
  comptime = opptime = baseMinutes * 60;
  secondsPerMove = 0;
  printf("Time control: %d moves in %f minutes.\n", movesPerControl, baseMinutes);
  if (increment > 0) printf("Increment: %g seconds\n", increment);
}

static void CommandTime(const char*, const char* args) {
  if (Thread().inPonder == 1) StopSearch();
  comptime = ClampArgument(IntArgument(args, 0), 0, MAX_CLOCK_SECONDS * 100, "time") * 0.01;
  printf("Set time to %lf seconds.\n", comptime);
}

static void CommandOtim(const char*, const char* args) {
  if (Thread().inPonder == 1) StopSearch();
  opptime = ClampArgument(IntArgument(args, 0), 0, MAX_CLOCK_SECONDS * 100, "otim") * 0.01;
}

static void CommandHard(const char*, const char*) { ponderMode = 1; }
static void CommandEasy(const char*, const char*) { ponderMode = 0; }

// "ponder on" and "ponder off" are "hard" and "easy".
static void CommandPonder(const char* line, const char* args) {
  char word[ARGUMENT_SIZE];
  Argument(args, 0, word);
  if (strcmp(word, "on") == 0)
    ponderMode = 1;
  else if (strcmp(word, "off") == 0)
    ponderMode = 0;
  else
    printf("Error (ponder takes on or off): %s\n", line);
}
static void CommandPost(const char*, const char*) { postMode = 1; }
static void CommandNopost(const char*, const char*) { postMode = 0; }

static void CommandKibitz(const char*, const char*) {
  kibitzMode = 1;
  printf("tellics kibitz kibitz is on\n");
}

static void CommandNokibitz(const char*, const char*) { kibitzMode = 0; }

// "st": at most this many seconds (a fraction allowed) for each move, no
// time carried from one move to the next; replaces "level".
static void CommandSt(const char* line, const char* args) {
  char word[ARGUMENT_SIZE];
  Argument(args, 0, word);
  char* end = nullptr;
  double seconds = strtod(word, &end);
  static const double MAX_SECONDS_PER_MOVE = 1e6;
  if (end == word || *end != 0 || !(seconds > 0) || seconds > MAX_SECONDS_PER_MOVE) {
    printf("Error (seconds per move must be above 0): %s\n", line);
    return;
  }
  secondsPerMove = seconds;
  printf("Time control: %g seconds per move.\n", seconds);
}

// The answer comes once every earlier command has taken effect: while the
// engine thinks on its own move it waits for the move, and while a search
// is ending (the opponent's move reached the ponder search, "exit" the
// analysis) it waits for the search's last word and what follows from it.
// A ponder search or an analysis that goes on answers at once.
static void CommandPing(const char*, const char* args) {
  const bool goesOn = (runningThink == THINK_PONDER || runningThink == THINK_ANALYSE) && Thread().endSearch != STOP_NOW;
  if (Thread().inSearch != 0 && !goesOn) {
    PutBackLine();
    return;
  }
  printf("pong %d\n", IntArgument(args, 0));
}

// The game is over: a running search or ponder search ends without a move
// and the engine waits in force mode for the next game. An analysis goes on.
static void CommandResult(const char*, const char*) {
  if (!analysisMode) {
    StopSearch();
    forceMode = 1;
    if (ponderMode == 2) ponderMode = 1;
  }
  printf("# result received.\n");
}

static void CommandQuiet(const char*, const char*) {}
static void CommandSd(const char*, const char* args) {
  fixedDepth = (int)ClampArgument(IntArgument(args, 0), 0, MAX_SEARCH_DEPTH, "sd");
}

// A position that cannot be searched is refused with the protocol's error
// line and nothing more: interfaces send such positions for analysis
// without a person asking (PyChess's look at the opponent's threats, right
// after a check, has the side not to move in check), and one that shows
// "tellusererror" as a pop-up would put one over the game each time. Until
// "new" or a good position, nothing is searched: "analyze" waits, "go" and
// moves are refused.
static void RefuseIllegalPosition(const char* line) {
  illegalPosition = 1;
  printf("Error (illegal position): %s\n", line);
}

static void CommandSetboard(const char* line, const char*) {
  if (strlen(line) <= SETBOARD_FEN_OFFSET) {
    printf("Error (setboard): no position given\n");
    return;
  }
  if (WaitsForTheAnalysis()) return;
  if (variantRefused) {
    printf("Error (unsupported variant): %s\n", line);
    return;
  }
  LeaveSearchedPosition();
  // A text that is not a position leaves the board as it was; the game is
  // not playable until "new" or a good position, as for an illegal one.
  const char* rest = ReadFen(line + SETBOARD_FEN_OFFSET, mainBoard);
  if (!rest) {
    RefuseIllegalPosition(line);
    return;
  }
  Thread().searchStartTime = ReadClock();
  ForgetSavedStates();
  // The half-move clock and the move number carry the game on; without them
  // it starts at move 1 with no half-move counted.
  int halfMoveClock = 0, moveNumber = 1;
  const char* operations = ReadMoveCounters(rest, &halfMoveClock, &moveNumber);
  // A game of its own from here: no earlier positions, the FEN's counters.
  StartGameRecord(1, halfMoveClock);
  SetMoveCounters(halfMoveClock, moveNumber);
  ReadEpdOperations(operations ? operations : rest);
  if (analysisMode) analysisDue = 1;
  // An empty board is how some interfaces clear the engine: no position,
  // quietly.
  if ((mainBoard.wPieces | mainBoard.bPieces) == 0) {
    illegalPosition = NO_POSITION;
    return;
  }
  DisplayBoard(mainBoard, 1);
  // A king that can be captured (or a missing or second king) is no game:
  // searching it would only find the capture.
  illegalPosition = 0;
  if (!IsGamePosition(mainBoard)) RefuseIllegalPosition(line);
}

// "memory N": the transposition table becomes N megabytes, within the
// limits of the rc keyword "hash". The new table starts empty.
static void CommandMemory(const char*, const char* args) {
  if (Thread().inSearch != 0) {
    if (runningThink != THINK_PLAY) StopSearch();
    PutBackLine();
    return;
  }
  char word[ARGUMENT_SIZE];
  Argument(args, 0, word);
  // The rc keyword checks the value and gives its messages; the table is
  // then resized through the engine interface.
  const uint32_t before = hashEntries;
  ApplySetting("hash", word);
  if (hashEntries == before && hashTable != nullptr) return;
  const int megabytes = HashTableMegabytes();
  hashEntries = before;
  if (ResizeHashTable(megabytes) != 0) printf("Not enough memory to allocate buffer\n");
  if (analysisMode) analysisDue = 1;  // the analysis stopped for the new table
}

// "cores N": the threads the search runs on, at most what the machine has.
// During a search it waits for the search's end, as "memory" does.
static void CommandCores(const char*, const char* args) {
  if (Thread().inSearch != 0) {
    if (runningThink != THINK_PLAY) StopSearch();
    PutBackLine();
    return;
  }
  SetSearchThreads((int)ClampArgument(IntArgument(args, 0), 1, MaxSearchThreads(), "cores"));
}

// "option NAME=VALUE" from the GUI's settings dialog, applied as the line
// of Quorvel.rc would be; a check box switches off with 0, and a setting
// the file does not have takes the number clamped to its range.
static void CommandOption(const char*, const char* args) {
  while (*args == ' ' || *args == '\t') args++;
  const char* equals = strchr(args, '=');
  size_t nameLength = equals ? (size_t)(equals - args) : strlen(args);
  char value[INPUT_LINE_SIZE] = "";
  if (equals) NextWord(equals + 1, value, sizeof value);
  for (int i = 0; i < OPTION_ROWS; i++) {
    const OptionRow& row = optionTable[i];
    if (row.xboardName == nullptr || strlen(row.xboardName) != nameLength ||
        strncmp(row.xboardName, args, nameLength) != 0)
      continue;
    if (row.keyword == nullptr)
      SetOption(row, (int)ClampArgument(ToInt(value), row.low, OptionHigh(row), row.xboardName));
    else if (row.type == OPTION_CHECK && strcmp(value, "0") == 0)
      SetOption(row, 0);
    else
      ApplySetting(row.keyword, value);
    if (row.type == OPTION_FILE && value[0] != 0) OpenBook();
    return;
  }
  printf("Error (unknown option): %.*s\n", (int)nameLength, args);
}

// "pause": no search starts until "resume"; a running one is held here,
// reading commands, and its clock stops meanwhile. A command that stops the
// search or waits for its end ends the hold.
static void CommandPause(const char*, const char*) {
  paused = 1;
  if (Thread().inSearch == 0) return;
  double start = ReadClock();
  while (paused && Thread().endSearch != STOP_NOW && quitFlag == 0 && RingIsEmpty()) {
    WaitForCommand();
    InterpretCommand();
  }
  Thread().searchStartTime += ElapsedSince(start);
}

static void CommandResume(const char*, const char*) { paused = 0; }

// "help" and "help WORD", for a person at the console.
static void CommandHelp(const char*, const char* args) {
  char word[COMMAND_WORD_SIZE];
  NextWord(args, word, sizeof word);
  PrintHelp(word);
}

static const CommandRow commandTable[] = {
    {"xboard", CommandXboard},
    {"uci", CommandUci},
    {"protover", CommandProtover},
    {"accepted", CommandAccepted},
    {"rejected", CommandRejected},
    {"new", CommandNew},
    {"force", CommandForce},
    {"go", CommandGo},
    {"?", CommandMoveNow},
    {"usermove", CommandUsermove},
    {"level", CommandLevel},
    {"time", CommandTime},
    {"otim", CommandOtim},
    {"hard", CommandHard},
    {"easy", CommandEasy},
    {"ponder", CommandPonder},
    {"post", CommandPost},
    {"nopost", CommandNopost},
    {"kibitz", CommandKibitz},
    {"nokibitz", CommandNokibitz},
    {"ping", CommandPing},
    {"result", CommandResult},
    {"random", CommandQuiet},
    {"computer", CommandQuiet},
    {"name", CommandQuiet},
    {"rating", CommandQuiet},
    {"ics", CommandQuiet},
    {"pause", CommandPause},
    {"resume", CommandResume},
    {"st", CommandSt},
    {"playother", CommandPlayother},
    {"undo", CommandUndo},
    {"remove", CommandRemove},
    {"analyze", CommandAnalyze},
    {".", CommandStatus},
    {"hint", CommandHint},
    {"bk", CommandBk},
    {"draw", CommandDraw},
    {"memory", CommandMemory},
    {"cores", CommandCores},
    {"option", CommandOption},
    {"sd", CommandSd},
    {"quit", CommandQuit},
    {"exit", CommandExit},
    {"setboard", CommandSetboard},
    {"variant", CommandVariant},
    {"help", CommandHelp},
};

int InterpreterCommandWords(const char** words, int most) {
  int count = 0;
  for (const CommandRow& row : commandTable)
    if (count < most) words[count++] = row.word;
  return count + DiagnosticCommandWords(words + count, most - count);
}

// Removes the line end (LF or CR-LF) kept with a line in the ring.
static void StripLineEnd(char* line) {
  size_t length = strlen(line);
  while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = 0;
}

int TakeUrgentEffect(const char* line, int queueable) {
  char word[COMMAND_WORD_SIZE];
  NextWord(line, word, sizeof(word));
  if (strcmp(word, "quit") == 0) {
    if (!queueable) {
      CommandQuit(line, "");
      return 2;
    }
    LeaveSearchedPosition();
    StopSearch();
    quitFlag = 1;
    return 1;
  }
  if (strcmp(word, "?") == 0 || strcmp(word, "stop") == 0) {
    StopSearch();  // the whole of their work during a search
    return 2;
  }
  if (strcmp(word, "force") == 0) {
    LeaveSearchedPosition();
    StopSearch();  // force mode itself follows in the line's turn
    return 1;
  }
  return 0;
}

// Coordinate move text: two squares and perhaps a promotion letter; or
// castling as O-O, O-O-O.
static int LooksLikeMove(const char* word) {
  if (strcmp(word, "O-O") == 0 || strcmp(word, "O-O-O") == 0) return 1;
  size_t length = strlen(word);
  if (length != 4 && length != 5) return 0;
  for (int i = 0; i < 4; i++) {
    char c = word[i];
    if (i % 2 == 0 ? (c < 'a' || c > 'h') : (c < '1' || c > '8')) return 0;
  }
  return length == 4 || strchr("qrbn", word[4]) != nullptr;
}

int InterpretCommand() {
  char line[INPUT_LINE_SIZE];
  if (!TakeFromRing(line)) return 0;
  line[INPUT_LINE_SIZE - 1] = 0;
  StripLineEnd(line);

  char word[COMMAND_WORD_SIZE];
  const char* args = NextWord(line, word, sizeof(word));
  if (word[0] == 0) return 1;  // a blank line: nothing to do

  for (const CommandRow& row : commandTable) {
    if (strcmp(word, row.word) == 0) {
      row.action(line, args);
      return 1;
    }
  }
  if (RunDiagnosticCommand(word, line)) return 1;
  // A move may come without "usermove" (the protocol's default form).
  if (LooksLikeMove(word)) {
    CommandUsermove(line, line);
    return 1;
  }
  printf("Error (unknown command): %s\n", word);
  return 1;
}

int RunXboard() {
  uciRequested = 0;
  while (quitFlag == 0) {
    if (RunDueSearch()) continue;
    if (RingIsEmpty()) WaitForCommand();
    InterpretCommand();
    if (uciRequested) return 1;
  }
  // A "quit" read early by a search waits in the queue behind the lines
  // that came before it: they still run, in order, then its reply.
  while (InterpretCommand())
    if (uciRequested) return 1;
  return 0;
}
