// Console commands for a person testing and analysing the engine.
#include "console/diagnostics.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/clock.h"
#include "base/output.h"
#include "base/state.h"
#include "base/words.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "book/bookbuild.h"
#include "console/epd.h"
#include "driver/input.h"
#include "driver/session.h"
#include "moves/movetext.h"
#include "moves/perft.h"
#include "search/eval.h"
#include "search/hash.h"
#include "search/threads.h"
#include "search/timectl.h"

// line is the whole command line without its line end.
typedef void (*DiagnosticAction)(const char* line);

struct DiagnosticRow {
  const char* word;
  DiagnosticAction action;
  // The command runs searches or counts of its own, or replaces the game:
  // during a search its line waits (is put back) until the search ends.
  bool waitsForSearch;
};

constexpr int FILE_NAME_SIZE = 64;  // 63 characters and the terminator
constexpr int NUMBER_SIZE = 15;

static void CommandDisplay(const char*) { DisplayBoard(mainBoard, 1); }

// The n-th word after the command word, cut to size - 1 characters.
// Returns the length the word really had.
static size_t WordAfterCommand(const char* line, int n, char* word, int size) {
  const char* p = NextWord(line, word, size);
  for (int i = 0; i <= n; i++) {
    while (*p == ' ' || *p == '\t') p++;
    const char* start = p;
    p = NextWord(p, word, size);
    if (i == n) return (size_t)(p - start);
  }
  return 0;
}

static void CommandEval(const char*) { printf("#Position's score is %d\n", Evaluate(mainBoard, 0)); }

static void CommandHistory(const char*) {
  for (int i = 0; i < mainBoard.gamePly && i < GAME_HISTORY_SIZE; i++) {
    printf("move %d, ", i);
    PrintMove(OUT_CONSOLE, Thread().gameHistory[i].move);
    printf(" score: %d\n", Thread().gameHistory[i].score);
  }
}

static void CommandStatus(const char*) {
  printf("inSearch=%d endSearch=%d inPonder=%d\n", Thread().inSearch, Thread().endSearch, Thread().inPonder);
  printf("fixedDepth=%d\n", fixedDepth);
  DisplayBoard(mainBoard, 1);
  float filled = 0;
  for (uint32_t i = 0; hashTable && i < hashEntries; i++)
    if (hashTable[i].key != 0) filled += 1;
  float percent = hashEntries ? 100 * filled / hashEntries : 0;
  printf("Hash table: %d entries, %f filled = %f pct filled.\n", (int)hashEntries, filled, percent);
}

static void CommandEpdscore(const char* line) {
  char name[FILE_NAME_SIZE], seconds[NUMBER_SIZE];
  if (WordAfterCommand(line, 0, name, sizeof name) >= sizeof name) {
    printf("Error (epdscore): file name longer than %d characters.\n", FILE_NAME_SIZE - 1);
    return;
  }
  WordAfterCommand(line, 1, seconds, sizeof seconds);
  double perPosition = atof(seconds);
  if (!(perPosition >= 0.05)) perPosition = 1.0;  // also for a text that is no number
  perPosition = ClampArgument(perPosition, 0.05, MAX_CLOCK_SECONDS, "epdscore seconds");
  RunEpd(name, perPosition);
}

static void CommandBook(const char* line) {
  char name[FILE_NAME_SIZE];
  if (WordAfterCommand(line, 0, name, sizeof name) >= sizeof name) {
    printf("Error (book): file name longer than %d characters.\n", FILE_NAME_SIZE - 1);
    return;
  }
  BuildBook(name);
}

static void CommandUpgrade(const char*) {
  printf("begin book upgrade...\n");
  if (UpgradeBook() == 0) printf("finished book upgrade.\n");
}

static void CommandList(const char*) {
  Move list[MOVE_LIST_SIZE];
  GenerateMoves(mainBoard, list);
  PrintMoveList(list);
}

// Depth of the deepest count: one ply more can pass 2^64 leaves even from
// the start position. Deeper counts are refused, not cut.
constexpr int MAX_PERFT_DEPTH = 13;

// The depth argument of perft and divide; -1 after the refusal message when
// it is outside lowest..MAX_PERFT_DEPTH.
static int PerftDepthArgument(const char* command, const char* line, int lowest) {
  char argument[NUMBER_SIZE];
  WordAfterCommand(line, 0, argument, sizeof argument);
  const int depth = ToInt(argument);
  if (depth < lowest || depth > MAX_PERFT_DEPTH) {
    printf("Error (%s): depth %d is outside %d to %d.\n", command, depth, lowest, MAX_PERFT_DEPTH);
    return -1;
  }
  return depth;
}

static void CommandPerft(const char* line) {
  const int depth = PerftDepthArgument("perft", line, 0);
  if (depth < 0) return;
  printf("To do perft(%d)\n", depth);
  perft(depth);
}

static void CommandDivide(const char* line) {
  const int depth = PerftDepthArgument("divide", line, 1);
  if (depth < 0) return;
  printf("To do divide(%d)\n", depth);
  divide(depth);
}

// "set" NAME: the names, their echo labels and their positions.
struct SetRow {
  const char* name;
  const char* label;
  TestPositionId position;
};
static const SetRow setTable[] = {
    {"kiwi", "kiwi", POS_KIWI},     {"bench", "FEN3", POS_P8},    {"FEN2", "FEN2", POS_P2},
    {"FEN3", "FEN3", POS_P3},       {"FEN6", "FEN6", POS_FEN6},   {"fine70", "fine70", POS_FINE70},
    {"55", "fine70", POS_P9},
};

static void CommandSet(const char* line) {
  char argument[NUMBER_SIZE];
  WordAfterCommand(line, 0, argument, sizeof argument);
  for (const SetRow& row : setTable) {
    if (strcmp(argument, row.name) == 0) {
      ReadEpdPosition(testPositions[row.position], mainBoard);
      printf("%s: %s\n", row.label, testPositions[row.position]);
      return;
    }
  }
}

// The move generator's self-test: perft 5 of five positions against their
// known totals.
static void CommandTest(const char*) {
  struct TestRow {
    TestPositionId position;
    uint64_t expected;
  };
  static const TestRow rows[] = {
      {POS_START, 4865609}, {POS_KIWI, 193690690}, {POS_P1, 18365789},
      {POS_P2, 39918895},   {POS_P3, 846746},
  };
  Thread().searchStartTime = ReadClock();
  for (const TestRow& row : rows) {
    ReadEpdPosition(testPositions[row.position], mainBoard);
    printf(perft(5) == row.expected ? "pass\n" : "FAIL!\n");
  }
  printf("Total time: %lf seconds\n", ElapsedSince(Thread().searchStartTime));
}

uint64_t RunBench(const BenchRow* rows, int count, int threads) {
  const double t0 = ReadClock();
  uint64_t total = 0;
  // The benchmark runs on the threads asked for, one unless named, whatever
  // the setting: only one thread's node count is the same from run to run.
  const int setting = SearchThreads();
  const int used = SetSearchThreads(threads);
  if (used > 1) printf("Bench threads: %d (the node count varies from run to run)\n", used);
  // "quit" arriving during one of the analyses ends the whole run.
  int done = 0;
  for (int i = 0; i < count && !quitFlag; i++) {
    printf("%s", rows[i].header);
    ReadEpdPosition(testPositions[rows[i].position], mainBoard);
    // A game of no moves: nothing of a game played before reaches the count.
    StartGameRecord(0, 0);
    comptime = 1000.0;
    fixedDepth = rows[i].depth;
    AnalyseMainBoard();
    if (quitFlag) break;  // an analysis cut short counts for nothing
    total += SearchedNodes();
    done++;
    if (i < 3) printf("Elapsed time %6.1lf\n", ElapsedSince(t0));
  }
  SetSearchThreads(setting);
  // A total of a stopped run would pass for the benchmark's signature.
  if (done < count)
    printf("Bench stopped after %d of %d positions.\n", done, count);
  else
    printf("Total bench nodes: %" PRIu64 "\n", total);
  printf("Total elapsed time %6.1lf\n", ElapsedSince(t0));
  return total;
}

// The search benchmark: fixed-depth analyses of ten positions. The node
// total is the engine's reproducibility signature for a given hash size.
static void CommandBench(const char*) {
  static const BenchRow rows[] = {
      {"\ntestpos1\n", POS_P1, 9},      {"\ntestpos2\n", POS_P2, 12},     {"\ntestpos3\n", POS_P3, 13},
      {"\ntestpos4\n", POS_P4, 11},     {"\ntestpos5\n", POS_P5, 11},     {"\ntestpos6\n", POS_P6, 12},
      {"\ntestpos7\n", POS_FINE70, 37}, {"\ntestpos8\n", POS_P8, 8},      {"\ntestpos9\n", POS_P9, 10},
      {"\ntestpos10\n", POS_KIWI, 7},
  };
  RunBench(rows, (int)(sizeof rows / sizeof rows[0]), 1);
}

// The short benchmark: the ten positions of the benchmark at depths that
// answer in seconds. It starts from empty search memory and a game of no
// moves, so its node count is the same whatever ran before it in the
// process; for a given hash size it is the signature of the search.
static const BenchRow shortBenchRows[] = {
    {"\ntestpos1\n", POS_P1, 6},      {"\ntestpos2\n", POS_P2, 8},     {"\ntestpos3\n", POS_P3, 9},
    {"\ntestpos4\n", POS_P4, 9},      {"\ntestpos5\n", POS_P5, 8},     {"\ntestpos6\n", POS_P6, 8},
    {"\ntestpos7\n", POS_FINE70, 25}, {"\ntestpos8\n", POS_P8, 5},     {"\ntestpos9\n", POS_P9, 6},
    {"\ntestpos10\n", POS_KIWI, 4},
};

uint64_t RunShortBench(int threads) {
  ClearSearchMemory();
  const double t0 = ReadClock();
  const uint64_t total =
      RunBench(shortBenchRows, (int)(sizeof shortBenchRows / sizeof shortBenchRows[0]), threads);
  const double elapsed = ElapsedSince(t0);
  // Benchmark clients read the last "N nodes" and "N nps" figures.
  printf("Short bench time: %.3lf seconds\n", elapsed);
  printf("%" PRIu64 " nodes\n", total);
  printf("%" PRIu64 " nps\n", elapsed > 0 ? (uint64_t)((double)total / elapsed) : total);
  return total;
}

// The thread count of the short benchmark: 1 when not named, else a whole
// number up to the most the search takes; 0, with a message, otherwise.
static int BenchThreads(const char* word) {
  if (word[0] == 0) return 1;
  const int most = MaxSearchThreads();
  const size_t digits = strspn(word, "0123456789");
  const int count = digits > 0 && digits < 4 && word[digits] == 0 ? atoi(word) : 0;
  if (count < 1 || count > most) {
    printf("Error (bench threads must be 1 to %d): %s\n", most, word);
    return 0;
  }
  return count;
}

int BenchFromCommandLine(const char* threadsWord) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  InitTables();
  SetStateDefaults();
  const int threads = BenchThreads(threadsWord);
  if (threads == 0) return 1;
  // No configuration file and no log: the count depends on the build alone.
  hashEntries = DEFAULT_HASH_ENTRIES;
  if (AllocateHashTable() != 0) {
    printf("Not enough memory to allocate buffer\n");
    return 1;
  }
  // No input poll is installed: nobody types at a command-line run, and its
  // standard input may be closed.
  RunShortBench(threads);
  FreeHashTable();
  return 0;
}

// "bench short [threads]" is the short benchmark; "bench" alone (or with
// any other word) is the full benchmark.
static void CommandBenchOrShort(const char* line) {
  char argument[NUMBER_SIZE];
  WordAfterCommand(line, 0, argument, sizeof argument);
  if (strcmp(argument, "short") == 0) {
    WordAfterCommand(line, 1, argument, sizeof argument);
    const int threads = BenchThreads(argument);
    if (threads > 0) RunShortBench(threads);
  } else {
    CommandBench(line);
  }
}

static const DiagnosticRow diagnosticTable[] = {
    {"display", CommandDisplay, false},
    {"d", CommandDisplay, false},
    {"eval", CommandEval, false},
    {"history", CommandHistory, false},
    {"h", CommandHistory, false},
    {"status", CommandStatus, false},
    {"epdscore", CommandEpdscore, true},
    {"book", CommandBook, true},
    {"upgrade", CommandUpgrade, true},
    {"list", CommandList, false},
    {"perft", CommandPerft, true},
    {"divide", CommandDivide, true},
    {"set", CommandSet, false},
    {"test", CommandTest, true},
    {"bench", CommandBenchOrShort, true},
};

int DiagnosticCommandWords(const char** words, int most) {
  int count = 0;
  for (const DiagnosticRow& row : diagnosticTable)
    if (count < most) words[count++] = row.word;
  return count;
}

int RunDiagnosticCommand(const char* word, const char* line) {
  for (const DiagnosticRow& row : diagnosticTable) {
    if (strcmp(word, row.word) == 0) {
      if (row.waitsForSearch && Thread().inSearch != 0) {
        PutBackLine();
        return 1;
      }
      row.action(line);
      return 1;
    }
  }
  return 0;
}
