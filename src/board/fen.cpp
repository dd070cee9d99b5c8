// FEN reading and writing, and the board display.
#include "board/fen.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/hashkeys.h"
#include "board/material.h"
#include "board/tables.h"

static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

static u64* PieceBoard(Board& board, int code) {
  switch (code) {
    case WPAWN: return &board.wPawn;
    case WKNIGHT: return &board.wKnight;
    case WKING: return &board.wKing;
    case WBISHOP: return &board.wBishop;
    case WROOK: return &board.wRook;
    case WQUEEN: return &board.wQueen;
    case BPAWN: return &board.bPawn;
    case BKNIGHT: return &board.bKnight;
    case BKING: return &board.bKing;
    case BBISHOP: return &board.bBishop;
    case BROOK: return &board.bRook;
    case BQUEEN: return &board.bQueen;
    default: return nullptr;
  }
}

static int PieceCodeOfLetter(char c) {
  switch (c) {
    case 'P': return WPAWN;
    case 'N': return WKNIGHT;
    case 'K': return WKING;
    case 'B': return WBISHOP;
    case 'R': return WROOK;
    case 'Q': return WQUEEN;
    case 'p': return BPAWN;
    case 'n': return BKNIGHT;
    case 'k': return BKING;
    case 'b': return BBISHOP;
    case 'r': return BROOK;
    case 'q': return BQUEEN;
    default: return EMPTY;
  }
}

// The outermost rook of side on its back rank beyond the king toward the h
// file (kingSide) or the a file, or NO_SQUARE.
static int OutermostRook(const Board& board, int side, int king, bool kingSide) {
  const int base = side == WHITE ? 0 : 56;
  const int rook = ROOK | (side << 4);
  if (kingSide) {
    for (int f = 0; f < (king & 7); f++)
      if (board.mailbox[base + f] == rook) return base + f;
  } else {
    for (int f = 7; f > (king & 7); f--)
      if (board.mailbox[base + f] == rook) return base + f;
  }
  return NO_SQUARE;
}

const char* ReadCastlingField(const char* field, size_t length, Board& board) {
  static char problem[80];
  board.castleStat &= ~15;
  board.chess960 = 0;
  for (int i = 0; i < 4; i++) board.castleRook[i] = (int8_t)STANDARD_CASTLE_ROOK[i];
  int rights[2] = {0, 0};
  for (size_t i = 0; i < length; i++) {
    const char c = field[i];
    const bool white = (c >= 'A' && c <= 'H') || c == 'K' || c == 'Q';
    const bool black = (c >= 'a' && c <= 'h') || c == 'k' || c == 'q';
    if (!white && !black) continue;  // '-' and other marks add nothing
    const int side = white ? WHITE : BLACK;
    const int base = white ? 0 : 56;
    const int king = white ? board.wKingSquare : board.bKingSquare;
    if (++rights[side] > 2) {
      snprintf(problem, sizeof problem, "more than two castling rights for %s", white ? "White" : "Black");
      return problem;
    }
    if (king < base || king >= base + 8) {
      snprintf(problem, sizeof problem, "castling right %c with the king off its back rank", c);
      return problem;
    }
    // K and Q name the outermost rook on their side (X-FEN), a file letter
    // the rook on that file (Shredder-FEN). K and Q with the king on e1 or
    // e8 and no rook on that side are a right that cannot be used (a GUI's
    // "KQkq" written whatever the board): it is dropped, and the position
    // is written without it.
    int rook;
    const char upper = white ? c : (char)(c - 'a' + 'A');
    if (upper == 'K' || upper == 'Q') {
      rook = OutermostRook(board, side, king, upper == 'K');
      if (rook == NO_SQUARE && king == base + 3) continue;
    } else {
      rook = base + ('H' - upper);
      if (board.mailbox[rook] != (ROOK | (side << 4))) rook = NO_SQUARE;
    }
    if (rook == NO_SQUARE) {
      snprintf(problem, sizeof problem, "castling right %c names no %s rook on the back rank", c,
               white ? "white" : "black");
      return problem;
    }
    const int right = CastleRight(side, (rook & 7) < (king & 7));
    if ((board.castleStat & (1 << right)) && board.castleRook[right] != rook) {
      snprintf(problem, sizeof problem, "two castling rights %c on one side", c);
      return problem;
    }
    board.castleStat |= 1 << right;
    board.castleRook[right] = (int8_t)rook;
    if (rook != STANDARD_CASTLE_ROOK[right] || king != base + 3) board.chess960 = 1;
  }
  return nullptr;
}

const char* ReadFen(const char* text, Board& board) {
  // The position is built on a scratch board and copied over board only
  // when the whole text reads as a position, so a text with an error
  // leaves the previous position in place.
  Board fresh;
  memset(&fresh, 0, sizeof(fresh));
  fresh.gamePly = board.gamePly;
  fresh.wKingSquare = NO_SQUARE;
  fresh.bKingSquare = NO_SQUARE;
  fresh.onMove = 2;
  bool ok = true;

  while (*text == ' ' || *text == '\t') text++;
  size_t placementLength = 0;
  while (text[placementLength] && !IsSpace(text[placementLength])) placementLength++;
  if (placementLength > 255) placementLength = 255;

  // Walking the placement backwards visits h1, g1, ..., a1, h2, ... a8, so
  // the running counter is the square number.
  int square = 0;
  bool rowError = false, characterError = false;  // each said once
  for (size_t i = placementLength; i-- > 0;) {
    char c = text[i];
    int code = PieceCodeOfLetter(c);
    if (code != EMPTY) {
      if (square < 64) {
        *PieceBoard(fresh, code) |= setMask[square];
        fresh.mailbox[square] = code;
        if (code == WKING) fresh.wKingSquare = square;
        if (code == BKING) fresh.bKingSquare = square;
      }
      square++;
    } else if (c >= '1' && c <= '8') {
      square += c - '0';
    } else if (c == '/') {
      // One row out of step puts every later one out too: said once.
      if (square % 8 != 0 && !rowError) {
        printf("Error(Bad FEN): not 8 per row\n");
        rowError = true;
        ok = false;
      }
    } else {
      if (!characterError) printf("Error (Unknown FEN character %c)\n", c);
      characterError = true;
      ok = false;
      square++;
    }
  }
  if (square > 64) {
    printf("Error(Bad FEN): more than 64 squares\n");
    ok = false;
  } else if (square < 64 && ok && placementLength > 0) {
    printf("Error(Bad FEN): fewer than 64 squares\n");
    ok = false;
  }

  fresh.wPieces = fresh.wKing | fresh.wQueen | fresh.wBishop | fresh.wKnight | fresh.wRook | fresh.wPawn;
  fresh.bPieces = fresh.bKing | fresh.bQueen | fresh.bBishop | fresh.bKnight | fresh.bRook | fresh.bPawn;
  fresh.material = MaterialOf(fresh);

  // The later fields sit at fixed offsets after the placement.
  const char* p = text + placementLength;
  const char* rest = p + strlen(p);
  if (*p == 0 || p[1] == 0) {
    printf("Error: FEN text ends before the side to move\n");
    ok = false;
  } else {
    p++;
    if (*p == 'w') fresh.onMove = WHITE;
    else if (*p == 'b') fresh.onMove = BLACK;
    else {
      printf("Error: Invalid FEN color(%c)\n", *p);
      ok = false;
    }
    p++;
    if (*p == 0 || p[1] == 0) {
      printf("Error: FEN text ends before the castling field\n");
      ok = false;
    } else {
      p++;
      const char* field = p;
      int looked = 0;
      while (looked < 5 && *p && *p != ' ') {
        p++;
        looked++;
      }
      // The rights need the placement; a text already refused is not read
      // further.
      const char* problem = ok ? ReadCastlingField(field, (size_t)looked, fresh) : nullptr;
      if (problem) {
        printf("Error(Bad FEN): %s\n", problem);
        ok = false;
      }
      if (*p == ' ') p++;

      if (*p == 0) {
        printf("Error: FEN text ends before the en passant field\n");
        ok = false;
      } else if (*p == '-') {
        p++;
      } else if (*p >= 'a' && *p <= 'h') {
        int fileIndex = 'h' - *p;
        fresh.castleStat = (fresh.castleStat & 15) | ((8 + fileIndex) << 4);
        p++;
        if (*p) p++;
      }
      rest = p;
    }
  }
  if (!ok) return nullptr;

  fresh.hashkey = ComputeHashKey(fresh);
  board = fresh;
  while (*rest == ' ' || *rest == '\t') rest++;
  return rest;
}

// One FEN counter: digits only, at most nine of them, then a blank or the end.
static const char* ReadCounter(const char* text, int* value) {
  size_t digits = strspn(text, "0123456789");
  if (digits == 0 || digits > 9 || (text[digits] != 0 && !IsSpace(text[digits]))) return nullptr;
  *value = atoi(text);
  text += digits;
  while (*text == ' ' || *text == '\t') text++;
  return text;
}

const char* ReadMoveCounters(const char* text, int* halfMoveClock, int* moveNumber) {
  int half = 0, number = 0;
  const char* rest = ReadCounter(text, &half);
  if (rest) rest = ReadCounter(rest, &number);
  if (!rest) return nullptr;
  *halfMoveClock = half;
  *moveNumber = number;
  return rest;
}

static void Append(char* text, size_t& length, const char* piece) {
  while (*piece && length + 1 < (size_t)FEN_SIZE) text[length++] = *piece++;
  text[length] = 0;
}

void WriteFen(const Board& board, char* text) {
  static const char letters[] = "KQBNRPkqbnrp";
  const u64* boards[12] = {&board.wKing, &board.wQueen, &board.wBishop, &board.wKnight,
                           &board.wRook, &board.wPawn,  &board.bKing,   &board.bQueen,
                           &board.bBishop, &board.bKnight, &board.bRook, &board.bPawn};
  size_t length = 0;
  text[0] = 0;
  u64 occupied = board.wPieces | board.bPieces;
  int run = 0;
  char number[12];
  for (int s = 63; s >= 0; s--) {
    int found = -1;
    for (int i = 0; i < 12; i++)
      if (*boards[i] & setMask[s]) {
        found = i;
        break;
      }
    if (found >= 0) {
      char letter[2] = {letters[found], 0};
      Append(text, length, letter);
    } else {
      run++;
      if (s == 0 || (occupied & setMask[s - 1])) {
        snprintf(number, sizeof(number), "%d", run);
        Append(text, length, number);
        run = 0;
      }
    }
    if (s % 8 == 0 && s > 0) {
      if (run > 0) {
        snprintf(number, sizeof(number), "%d", run);
        Append(text, length, number);
        run = 0;
      }
      Append(text, length, "/");
    }
  }
  Append(text, length, board.onMove == WHITE ? " w " : " b ");
  // X-FEN: K and Q for the outermost rook on that side, the rook's file
  // when another rook of the side stands further out.
  for (int right = 0; right < 4; right++) {
    if (!(board.castleStat & (1 << right))) continue;
    const bool white = right < 2;
    const bool kingSide = (right & 1) == 0;
    char letter[2] = {kingSide ? 'K' : 'Q', 0};
    if (board.chess960) {
      const int rook = board.castleRook[right];
      const int king = white ? board.wKingSquare : board.bKingSquare;
      // A right kept with no rook behind it (K or Q with the king on its
      // e-file square) stays K or Q, which reads back as the same right.
      const int outermost =
          king >= 0 && king < NO_SQUARE ? OutermostRook(board, white ? WHITE : BLACK, king, kingSide) : NO_SQUARE;
      if (outermost != NO_SQUARE && outermost != rook) letter[0] = (char)('H' - (rook & 7));
    }
    if (!white) letter[0] = (char)(letter[0] - 'A' + 'a');
    Append(text, length, letter);
  }
  if ((board.castleStat & 15) == 0) Append(text, length, "-");
  Append(text, length, " ");
  if (!(board.castleStat & EP_FLAG)) {
    Append(text, length, "-");
  } else {
    char square[3] = {(char)('h' - ((board.castleStat >> 4) & 7)), board.onMove == BLACK ? '3' : '6', 0};
    Append(text, length, square);
  }
}

static const char* MailboxLabel(int code) {
  switch (code) {
    case EMPTY: return "-- ";
    case WPAWN: return "wP ";
    case WKNIGHT: return "wN ";
    case WKING: return "wK ";
    case WBISHOP: return "wB ";
    case WROOK: return "wR ";
    case WQUEEN: return "wQ ";
    case BPAWN: return "bP ";
    case BKNIGHT: return "bN ";
    case BKING: return "bK ";
    case BBISHOP: return "bB ";
    case BROOK: return "bR ";
    case BQUEEN: return "bQ ";
    default: return "?? ";
  }
}

void DisplayBoard(const Board& board, int fromBitboards, const char* linePrefix) {
  static const char* labels[12] = {"wK ", "wQ ", "wB ", "wN ", "wR ", "wP ",
                                   "bK ", "bQ ", "bB ", "bN ", "bR ", "bP "};
  const u64 boards[12] = {board.wKing, board.wQueen, board.wBishop, board.wKnight,
                          board.wRook, board.wPawn,  board.bKing,   board.bQueen,
                          board.bBishop, board.bKnight, board.bRook, board.bPawn};
  char fen[FEN_SIZE];
  WriteFen(board, fen);
  printf("%sFEN: %s\n", linePrefix, fen);
  printf("%s%s", linePrefix, fromBitboards ? "from bitboards:\n" : "via mailbox:\n");
  for (int s = 63; s >= 0; s--) {
    if (s % 8 == 7) printf("%s", linePrefix);
    if (fromBitboards) {
      for (int i = 0; i < 12; i++)
        if (boards[i] & setMask[s]) printf("%s", labels[i]);
      if (!((board.wPieces | board.bPieces) & setMask[s])) printf("-- ");
    } else {
      printf("%s", MailboxLabel(board.mailbox[s]));
    }
    if (s % 8 != 0) continue;
    if (s == 56 && !fromBitboards) printf("   mb[64]:%d", board.mailbox[64]);
    if (s == 48) printf("   castleStat: %d", board.castleStat);
    if (s == 40) printf("   hashkey: %" PRIX64, board.hashkey);
    printf("\n");
  }
}

int FenHalfMoveClock(const char* rest) {
  if (rest == nullptr) return 0;
  while (*rest == ' ' || *rest == '\t') rest++;
  int value = 0;
  const char* p = rest;
  for (; *p >= '0' && *p <= '9'; p++)
    if (value <= MAX_HALF_MOVE_CLOCK) value = value * 10 + (*p - '0');
  if (p == rest || !(*p == 0 || IsSpace(*p))) return 0;
  return value < MAX_HALF_MOVE_CLOCK ? value : MAX_HALF_MOVE_CLOCK;
}
