// "help": the interpreter's commands for a person at the console.
#include "xboard/help.h"

#include <cstdio>
#include <cstring>

#include "driver/options.h"

// One command: its group, its names (blank-separated, the first shown
// first), how it is written, one line about it, and more.
struct HelpRow {
  // Rows print in table order, and the list starts a new heading whenever this pointer differs
  // from the previous row's (compared by address, not by text), so the rows of one group must be
  // contiguous and share one of the group constants below.
  const char* group;
  // Names split at blanks and match whole, so "help d" finds the display row. PrintHelp also
  // compares this whole string with "option", so the option list appears only for a row whose
  // names are exactly that word.
  const char* names;
  // In the full list this is left-aligned in 24 columns; a longer usage pushes its line to the
  // right instead of being cut.
  const char* usage;
  // "help WORD" prints this after the usage with ": " between them and a "." appended, so it
  // carries no closing period of its own.
  const char* line;
  // Printed on its own line after the one-line entry, and skipped when null; embedded newlines
  // give several lines.
  const char* more;
};

// The group headings. Rows must use these pointers rather than equal literal strings, because the
// list detects a new group by pointer inequality.
static const char* const GAME = "Game and protocol commands";
static const char* const ANALYSIS = "Analysis";
static const char* const TOOLS = "Testing tools";
static const char* const SETTINGS = "Settings";

// Table order is both the listing order and the lookup order: RowOf returns the first row that
// names a word, so a name given to two rows would only ever reach the earlier one.
static const HelpRow helpRows[] = {
    {GAME, "new", "new", "a new game from the start position; the engine plays Black",
     "Ends a running search without its move, clears the table, keeps the time\n"
     "control and drops the depth limit of \"sd\"."},
    {GAME, "usermove", "e2e4  or  usermove e2e4", "play a move (e7e8q promotes, O-O castles)",
     "The move is played for the side to move; the engine answers when it plays\n"
     "the other side. An illegal move gets \"Illegal move: MOVE\" and the legal moves."},
    {GAME, "go", "go", "the engine plays the side to move and starts thinking",
     "Leaves force mode; the engine thinks by the clock (\"level\", \"st\", \"sd\") and\n"
     "answers with \"move MOVE\". During its search \"go\" is refused."},
    {GAME, "force", "force", "the engine plays no side: moves are only recorded",
     "A running search stops without its move. \"go\" or \"playother\" give the engine\n"
     "a side again; \"new\" gives it Black."},
    {GAME, "playother", "playother", "the engine plays the side not to move",
     "With pondering on (\"hard\") the engine starts thinking on the opponent's time."},
    {GAME, "?", "?", "move now: the running search stops and plays its best move",
     "Also \"stop\" during a search. With nothing running it does nothing."},
    {GAME, "undo", "undo", "take back one half-move",
     "The whole game goes back: board, castling, en passant, the positions that\n"
     "count for repetitions, the book and the clock."},
    {GAME, "remove", "remove", "take back two half-moves (the engine keeps its side)",
     "The user's last move and the engine's reply go back; it is the user's move again."},
    {GAME, "setboard", "setboard FEN", "set up a position from a FEN",
     "The half-move clock and move number carry on. A position that cannot be\n"
     "searched (the side not to move in check, a missing king) is refused with\n"
     "\"Error (illegal position)\", and nothing is searched until a good one or \"new\"."},
    {GAME, "variant", "variant NAME", "normal, or fischerandom for Chess960",
     "Chess960 positions come by \"setboard\"; castling is written O-O and O-O-O.\n"
     "\"new\" returns to standard chess. Other variants are refused."},
    {GAME, "hint", "hint", "the reply the engine expects (in analysis: its best move)",
     "Answered with \"Hint: MOVE\", or not at all when the engine has no guess."},
    {GAME, "bk", "bk", "the book's moves for the position, with their weights",
     "Each book move on a line of its own with its weight and share; an empty line\n"
     "ends the list."},
    {GAME, "draw", "draw", "offer a draw: accepted when the engine's last move scored below -1.50",
     "The engine answers \"offer draw\" to accept; otherwise it plays on without a word."},
    {GAME, "result", "result RESULT {WHY}", "the game is over: the engine stops and waits",
     "The engine enters force mode; a running analysis goes on."},
    {GAME, "xboard", "xboard", "talk to an xboard interface: other lines become # comments",
     "From then on every line the engine prints is a protocol line or a comment\n"
     "starting with \"#\", as an interface expects."},
    {GAME, "protover", "protover N", "list the engine's protocol features",
     "Answered with \"feature\" lines (setboard, ping, analyze, the options ...),\n"
     "closed by \"feature done=1\"."},
    {GAME, "accepted rejected", "accepted FEATURE", "the interface's answer to a feature (also rejected)",

     "A rejected feature is no error: moves then come bare, and so on."},
    {GAME, "ping", "ping N", "answered with pong N once every command before it has taken effect",

     "While the engine thinks on its own move, the pong waits for the move; during\n"
     "pondering or an analysis that goes on it comes at once."},
    {GAME, "pause resume", "pause  /  resume", "hold the search and the clock, and go on",
     "While paused no search starts and a running one waits; the clock stops."},
    {GAME, "random computer name rating ics", "random computer ics",
     "news from the interface (so are name and rating): nothing to do",
     "Accepted and ignored, as the engine has no random play and no rating."},
    {GAME, "uci", "uci", "switch to the UCI protocol for the rest of the run",
     "The engine answers with its UCI identity and options; it speaks UCI until it ends."},
    {GAME, "quit", "quit", "end the engine",
     "A running search stops at once."},
    {ANALYSIS, "analyze", "analyze", "analyse the position without a time limit until \"exit\"",
     "Moves, \"undo\", \"new\" and \"setboard\" restart the analysis on the new position;\n"
     "with \"sd N\" or a forced mate it stops there and waits."},
    {ANALYSIS, "exit", "exit", "leave the analysis (outside it: end the engine)",
     "After the analysis the engine is in force mode, playing no side."},
    {ANALYSIS, ".", ".", "the running analysis: time, nodes, depth, moves left, current move",
     "Answered with \"stat01: TIME NODES DEPTH LEFT TOTAL MOVE\", time in centiseconds."},
    {TOOLS, "display d", "display  or  d", "show the board",
     "The board with its FEN, castling and en passant state."},
    {TOOLS, "list", "list", "the legal moves of the position",
     "In the order the generator makes them."},
    {TOOLS, "eval", "eval", "the position's static evaluation",
     "In centipawns for the side to move, without any search."},
    {TOOLS, "history h", "history  or  h", "the game's moves with the engine's scores",
     "One line a half-move; the scores are those the engine found for its own moves."},
    {TOOLS, "status", "status", "the search's flags, the board and the table's fill",
     "For a person looking into the engine: inSearch, endSearch, the depth limit."},
    {TOOLS, "perft", "perft N", "count the leaves of the move tree N plies deep (0 to 13)",
     "Through the same move generator and make/unmake as the search; the known\n"
     "counts of test positions check them."},
    {TOOLS, "divide", "divide N", "perft N for each move of the position (1 to 13)",
     "Each legal move with the count of leaves below it, then the total."},
    {TOOLS, "test", "test", "the move generator's self-test: perft 5 of five positions",
     "Prints pass or FAIL for each position and the time taken."},
    {TOOLS, "bench", "bench [short [THREADS]]", "the search benchmark; \"short\" answers in seconds",
     "\"bench\" analyses ten positions to fixed depths (about an hour) and prints\n"
     "\"Total bench nodes\"; \"bench short\" does the same at lower depths and ends with\n"
     "\"N nodes\" and \"N nps\" (the signature of the search, as \"quorvel bench\")."},
    {TOOLS, "set", "set NAME", "a built-in test position: kiwi, bench, FEN2, FEN3, FEN6, fine70, 55",

     "The position replaces the game; its FEN is printed."},
    {TOOLS, "epdscore", "epdscore FILE [SECONDS]", "run an EPD test suite, SECONDS a position (1)",
     "Each line is searched as a position of its own; the results go to FILE.ban."},
    {TOOLS, "book", "book FILE.pgn", "build a text opening book FILE.pgn.txt from the games",
     "Name the book in Quorvel.rc (book FILE.pgn.txt) to play from it."},
    {TOOLS, "upgrade", "upgrade", "score each line of the text book with a short search",
     "Reads the text book named in Quorvel.rc and writes it with scores as\n"
     "NAME.upg.txt."},
    {TOOLS, "help", "help [WORD]", "this list, or more about one command",
     "For a person at the console; interfaces never send it."},
    {SETTINGS, "level", "level MOVES MIN INC", "the time control (level 40 5 0, level 0 2 1)",
     "MOVES per control (0: the whole game), MIN minutes per control (or MIN:SEC),\n"
     "INC seconds added each move (fractions allowed). Replaces \"st\"."},
    {SETTINGS, "st", "st SECONDS", "at most this long for each move (fractions allowed)",
     "No time is carried from one move to the next. Replaces \"level\"."},
    {SETTINGS, "sd", "sd DEPTH", "search at most DEPTH plies (0 for no limit)",
     "For the engine's moves, pondering and analysis; \"new\" removes it."},
    {SETTINGS, "time otim", "time N  /  otim N", "the engine's and the opponent's clock, in centiseconds",

     "Interfaces send them before each move of the engine; they end a ponder search."},
    {SETTINGS, "hard easy ponder", "hard  /  easy", "think on the opponent's time or not (ponder on/off)",

     "\"ponder on\" and \"ponder off\" are the same. The engine ponders on the reply\n"
     "it expects, once after each of its moves."},
    {SETTINGS, "post nopost", "post  /  nopost", "show the thinking lines or not",
     "In analysis the thinking is shown either way."},
    {SETTINGS, "kibitz nokibitz", "kibitz  /  nokibitz", "send the thinking to a chess server or not",

     "Kibitz lines go out after iterations that end more than ten seconds in."},
    {SETTINGS, "memory", "memory MB", "the transposition table's size (1 to 65536)",
     "The new table starts empty; a running analysis restarts."},
    {SETTINGS, "cores", "cores N", "the threads the search runs on",
     "At most the machine's hardware threads; with one the search is the same\n"
     "node for node every time."},
    {SETTINGS, "option", "option NAME=VALUE", "an engine setting (help option lists them)",
     "Quorvel.rc is read at start-up from the working folder, ~/.quorvel,\n"
     "beside the binary or above it (see doc/settings.md)."},
};

// Whether word is one of the row's names.
static int Names(const HelpRow& row, const char* word) {
  // For example, word "d" against names "display d": the first segment has length 7, not 1, so it
  // is skipped; the second segment "d" has length 1 and matches.
  const size_t length = strlen(word);
  for (const char* name = row.names; *name;) {
    // The current name runs up to the next blank, or to the end of the string for the last name.
    const size_t nameLength = strcspn(name, " ");
    // Both the length and the characters must agree, so a prefix such as "disp" does not match
    // "display". An empty word matches nothing here, since no row's names start with a blank.
    if (nameLength == length && strncmp(name, word, length) == 0) return 1;
    // Moves past the name and then past the whole run of blanks, so the blanks between names never
    // produce an empty name.
    name += nameLength;
    while (*name == ' ') name++;
  }
  return 0;
}

// The settings "option" takes, one a line, from the table of settings.
static void PrintOptionList() {
  // Walks the shared option table from driver/options.h; rows without an xboard name are left out
  // of this list.
  for (int i = 0; i < OPTION_ROWS; i++) {
    const OptionRow& row = optionTable[i];
    if (row.xboardName == nullptr) continue;
    // Only spin options show a range, from the row's low bound to OptionHigh(row); snprintf
    // truncates the text to fit the 64-byte buffer.
    char range[64] = "";
    if (row.type == OPTION_SPIN) snprintf(range, sizeof range, " (%d to %d)", row.low, OptionHigh(row));
    char keyword[64] = "";
    // The settings-file keyword is added only for rows that have one.
    if (row.keyword) snprintf(keyword, sizeof keyword, " (Quorvel.rc: %s)", row.keyword);
    // Each line reads as NAME=VALUE, then the optional range, a colon, the help text, the optional
    // keyword, and a final period.
    printf("%s=%s%s: %s%s.\n", row.xboardName, row.valueName, range, row.help, keyword);
  }
}

// A linear scan in table order. It returns nullptr for an unknown word, which both PrintHelp and
// HelpKnows rely on.
static const HelpRow* RowOf(const char* word) {
  for (const HelpRow& row : helpRows)
    if (Names(row, word)) return &row;
  return nullptr;
}

// word must point to a string; an empty string asks for the full list, and anything else is looked
// up as one command name.
void PrintHelp(const char* word) {
  // Only the first character is tested, so a word of any length goes to the lookup.
  if (word[0] != 0) {
    const HelpRow* row = RowOf(word);
    if (row == nullptr) {
      // An unknown word gets a single line and no list, which keeps the reply short for a mistyped
      // name.
      printf("No command %s; \"help\" lists them.\n", word);
      return;
    }
    // For example, "help sd" prints "sd DEPTH: search at most DEPTH plies (0 for no limit)."
    // before the longer text.
    printf("%s: %s.\n", row->usage, row->line);
    // The option list comes between the one-line entry and the longer text. Its entry points to
    // "help option", and the list is read from the option table, so it stays in step with the
    // settings.
    if (strcmp(row->names, "option") == 0) PrintOptionList();
    if (row->more) printf("%s\n", row->more);
    return;
  }
  printf("Commands, one line each (\"help WORD\" says more about one).\n");
  // Starts as null so that the first row always prints its group heading.
  const char* group = nullptr;
  for (const HelpRow& row : helpRows) {
    // A pointer comparison: a group whose rows are interleaved with another group's would print
    // its heading more than once.
    if (row.group != group) {
      group = row.group;
      printf("%s:\n", group);
    }
    // Usage is padded to 24 columns so the one-line descriptions line up.
    printf("%-24s %s\n", row.usage, row.line);
  }
}

// Uses the same lookup as "help WORD", so any of a row's names counts as known; for example "h"
// and "history" both do.
int HelpKnows(const char* word) { return RowOf(word) != nullptr; }
