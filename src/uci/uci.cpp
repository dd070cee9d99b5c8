// The UCI front end: the command loop and the commands that act at once.
// The rest is in files of its own: the input lines (lines), "position",
// "go" and its limits (go), the thinking as "info" lines and the answer as
// "bestmove" (info), and the options (setoption).
//
// The engine is single-threaded: "go" runs the search to its end inside the
// command, and the search's input poll reads the commands that may arrive
// meanwhile. "isready", "stop", "ponderhit" and "quit" act at once; any
// other command ends the search as "stop" would (the GUI gets its
// "bestmove") and then runs.
#include "uci/uci.h"

#include <cstdio>
#include <cstring>

#include <string>

#include "base/output.h"
#include "base/words.h"
#include "driver/input.h"
#include "driver/options.h"
#include "search/engine.h"
#include "search/timectl.h"
#include "uci/go.h"
#include "uci/info.h"
#include "uci/lines.h"
#include "uci/position.h"
#include "uci/setoption.h"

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

// "go": the search, then its bestmove, once the GUI may have it.
static void CommandGo(const char* args) {
  StartGo(args);
  WaitForRelease();
  pondering = 0;
  if (quitFlag) return;
  SendBestMove(resultMove);
}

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
  ClearLines();
  searching = pondering = holdBestMove = 0;
  // The move overhead, taken off the clock of each go, is UCI's reserve.
  clockReserve = 0;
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
