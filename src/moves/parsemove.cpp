// Move text input: coordinate moves from the interface and the book,
// algebraic moves from test suites and game files. Both are matched against
// the generated legal moves, never built by hand.
#include "moves/parsemove.h"

#include <cstdio>
#include <cstring>

#include "base/output.h"
#include "base/state.h"
#include "board/movegen.h"
#include "moves/makemove.h"
#include "moves/movetext.h"

// Appends of played moves stop short of the end of bookLine.
static const size_t BOOK_LINE_APPEND_LIMIT = 4090;

static bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
static bool IsRank(char c) { return c >= '1' && c <= '8'; }
// Files count from h: e2 gives 8 * 1 + ('h' - 'e') = 11, and g1 gives 1.
static int SquareOf(char file, char rank) { return 8 * (rank - '1') + ('h' - file); }

// O-O and O-O-O (also with zeros): the castling special, or 0.
static int CastlingOfText(const char* text) {
  if (strcmp(text, "O-O") == 0 || strcmp(text, "0-0") == 0) return CASTLE_KINGSIDE;
  if (strcmp(text, "O-O-O") == 0 || strcmp(text, "0-0-0") == 0) return CASTLE_QUEENSIDE;
  return 0;
}

int ParseUserMove(const char* text) {
  const int castling = CastlingOfText(text);
  // Without castling text the first four characters must be file, rank, file, rank; anything else
  // returns 0 before the board is read.
  if (!castling &&
      (strlen(text) < 4 || !IsFile(text[0]) || !IsRank(text[1]) || !IsFile(text[2]) || !IsRank(text[3])))
    return 0;
  const int side = mainBoard.onMove == BLACK ? BLACK : WHITE;
  int from = castling ? (side == WHITE ? mainBoard.wKingSquare : mainBoard.bKingSquare) : SquareOf(text[0], text[1]);
  // Castling text fixes the king's squares: its own square, and g (1) or c (5) on its back rank,
  // the king destination a castling word carries.
  int to = castling ? (side == WHITE ? 0 : 56) + (castling == CASTLE_KINGSIDE ? 1 : 5) : SquareOf(text[2], text[3]);
  if (from < 0 || from >= NO_SQUARE) return 0;

  int piece = mainBoard.mailbox[from];
  int special = castling;
  if (castling) {
    // O-O, O-O-O: the king's squares are known, nothing more to read.
  } else if (piece == (KING | (side << 4)) && mainBoard.mailbox[to] == (ROOK | (side << 4)) &&
             (PlayingChess960() || mainBoard.chess960)) {
    // Chess960's king takes own rook: the castling with that rook.
    for (int kingSide = 1; kingSide >= 0; kingSide--) {
      const int kind = kingSide ? CASTLE_KINGSIDE : CASTLE_QUEENSIDE;
      if (CastlingRookSquare(MakeMoveWord(from, to, piece, 0, kind)) == to) {
        special = kind;
        to = (side == WHITE ? 0 : 56) + (kingSide ? 1 : 5);
        break;
      }
    }
  } else if (text[3] == '8' && piece == WPAWN) {
    // A fifth letter q, r, b or n picks the promotion piece of the pawn's colour; no letter or
    // another one leaves special 0.
    switch (text[4]) {
      case 'q': special = WQUEEN; break;
      case 'r': special = WROOK; break;
      case 'b': special = WBISHOP; break;
      case 'n': special = WKNIGHT; break;
      default: break;
    }
  } else if (text[3] == '1' && piece == BPAWN) {
    switch (text[4]) {
      case 'q': special = BQUEEN; break;
      case 'r': special = BROOK; break;
      case 'b': special = BBISHOP; break;
      case 'n': special = BKNIGHT; break;
      default: break;
    }
  } else if ((piece == WKING || piece == BKING) && castlingText != CASTLING_KING_TAKES_ROOK) {
    // A king stepping two files castles in the king-step forms: e1g1 is 3 - 1 = 2, king side; e1c1
    // is 3 - 5 = -2, queen side.
    if (from - to == 2) special = CASTLE_KINGSIDE;
    if (from - to == -2) special = CASTLE_QUEENSIDE;
  }

  Move list[MOVE_LIST_SIZE];
  GenerateMoves(mainBoard, list);
  int found = -1;
  // Squares and special must all equal a generated move's; the scan stops at a zero word, and the
  // error prints only when it reaches its last slot unmatched.
  for (int i = 0; i < MOVE_LIST_LIMIT - 1; i++) {
    if (list[i] == 0) break;
    if (MoveFrom(list[i]) == from && MoveTo(list[i]) == to && MoveSpecial(list[i]) == special) {
      found = i;
      break;
    }
    if (i == MOVE_LIST_LIMIT - 2) printf("Error: Move not found\n");
  }
  if (found < 0) return 0;

  char moveText[8];
  MoveToText(list[found], moveText);
  size_t length = strlen(bookLine);
  // Appends in MoveToText's current castling form, with nothing between it and earlier text; a
  // move that would pass the limit is still made.
  if (length + strlen(moveText) + 1 <= BOOK_LINE_APPEND_LIMIT) strcpy(bookLine + length, moveText);

  Move m = list[found];
  // MakeMove rewrites m's special field but keeps the fields below it, so the capture and pawn
  // tests still read the move.
  MakeMove(m, mainBoard);
  if (MoveCaptured(m) || (MovePiece(m) & 15) == PAWN) Thread().lastIrreversiblePly = mainBoard.gamePly;
  return 1;
}

static int PieceTypeOfLetter(char c) {
  switch (c) {
    case 'Q': return QUEEN;
    case 'R': return ROOK;
    case 'N': return KNIGHT;
    case 'B': return BISHOP;
    case 'K': return KING;
    default: return PAWN;
  }
}

void ParseSanMove(const char* text, const Board& board, char* result) {
  Move list[MOVE_LIST_SIZE];
  // Only the first character marks castling; a '-' as fourth character makes it queen side
  // (O-O-O).
  if (text[0] == 'O' || text[0] == 'o' || text[0] == '0') {
    bool longCastle = strlen(text) >= 4 && text[3] == '-';
    if (board.chess960) {
      // The castling as the board's game writes it, when it is legal.
      GenerateMoves(board, list);
      // The first generated move with that special is written; with none, the standard squares
      // below are written anyway.
      const int kind = longCastle ? CASTLE_QUEENSIDE : CASTLE_KINGSIDE;
      for (int i = 0; i < MOVE_LIST_SIZE && list[i]; i++)
        if (MoveSpecial(list[i]) == kind) {
          MoveToText(list[i], result);
          return;
        }
    }
    if (board.onMove == WHITE) strcpy(result, longCastle ? "e1c1" : "e1g1");
    else strcpy(result, longCastle ? "e8c8" : "e8g8");
    return;
  }

  GenerateMoves(board, list);

  // Read the text from its end: check mark, promotion, destination, capture
  // mark, from-rank, from-file, piece letter.
  size_t len = strlen(text);
  // Only one trailing check or mate mark is dropped.
  if (len > 0 && (text[len - 1] == '#' || text[len - 1] == '+')) len--;
  int promotion = 0;
  // A promotion is read only after '='; in e8Q the Q fails the destination test below.
  if (len >= 2 && text[len - 2] == '=') {
    switch (text[len - 1]) {
      case 'Q': promotion = QUEEN; break;
      case 'R': promotion = ROOK; break;
      case 'B': promotion = BISHOP; break;
      case 'N': promotion = KNIGHT; break;
      default: promotion = -1; break;  // no piece of that name: nothing fits
    }
    len -= 2;
  }
  int to = -1;
  if (len >= 2 && IsFile(text[len - 2]) && IsRank(text[len - 1])) {
    to = SquareOf(text[len - 2], text[len - 1]);
  } else {
    char first = len >= 2 ? text[len - 2] : '?';
    char second = len >= 1 ? text[len - 1] : '?';
    Output(OUT_CONSOLE | OUT_LOG, "Error parsing Sqto: %c%c\n", first, second);
  }
  len = len >= 2 ? len - 2 : 0;
  if (len > 0 && text[len - 1] == 'x') len--;
  int fromRank = -1, fromFile = -1;
  // Reading backwards, rank comes before file: Qh4e1 gives to e1, fromRank 3, fromFile 0, queen.
  if (len > 0 && IsRank(text[len - 1])) fromRank = text[--len] - '1';
  if (len > 0 && IsFile(text[len - 1])) fromFile = 'h' - text[--len];
  // A missing or unknown letter means a pawn, so exd5 has fromFile 3 and matches only pawn moves.
  int piece = len > 0 ? PieceTypeOfLetter(text[len - 1]) : PAWN;

  int candidates = 0;
  Move match = 0;
  for (int i = 0; i < MOVE_LIST_SIZE && list[i]; i++) {
    Move m = list[i];
    if (MoveTo(m) != to || (MovePiece(m) & 15) != piece) continue;
    // With no promotion given, each generated promotion onto to fits, so a bare e8 can give MULT.
    if (promotion != 0 && (MoveSpecial(m) & 15) != promotion) continue;
    if (fromRank >= 0 && MoveFrom(m) / 8 != fromRank) continue;
    if (fromFile >= 0 && MoveFrom(m) % 8 != fromFile) continue;
    candidates++;
    match = m;
  }
  if (candidates == 1) MoveToText(match, result);
  else strcpy(result, candidates == 0 ? "NONE" : "MULT");
}
