// "position" of the UCI front end: the FEN checked before the engine reads
// it, and the moves played on it.
#include "uci/position.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/output.h"
#include "base/words.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "search/engine.h"
#include "uci/sizes.h"

int positionUsable = 1;
char positionProblem[FEN_TEXT_SIZE + 256];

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

void RefusePosition(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(positionProblem, sizeof positionProblem, format, args);
  va_end(args);
  ProtocolLine("info string %s", positionProblem);
  positionUsable = 0;
}

void CommandPosition(const char* args) {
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
