// Coordinate move text (e2e4, e7e8q) and the debugging move printers.
#include "moves/movetext.h"

#include <cstdio>
#include <cstring>

#include "base/output.h"
#include "board/board.h"

// Letters by piece code; codes 4 and 20, which no piece has, show as digits.
const char pieceLetters[24] = {' ', 'P', 'N', 'K', '4', 'B', 'R', 'Q', ' ', ' ', ' ', ' ',
                               ' ', ' ', ' ', ' ', ' ', 'p', 'n', 'k', '9', 'b', 'r', 'q'};

// The five-bit piece fields of a move word reach 31; codes past the table
// print a blank.
static char LetterOf(int code) { return code >= 0 && code < 24 ? pieceLetters[code] : ' '; }

// Starts in standard chess's form; MoveToText, PlayingChess960 and ParseUserMove read it.
int castlingText = CASTLING_KING_STEP;

// The side is the colour bit of the moving piece code, and the right comes from the king-side bit
// of special; a Chess960 mainBoard answers its recorded rook square, any other board the standard
// corner.
int CastlingRookSquare(Move move) {
  const int side = MovePiece(move) >> 4;
  const int right = CastleRight(side, (MoveSpecial(move) & CASTLE_KINGSIDE) != 0);
  return mainBoard.chess960 ? mainBoard.castleRook[right] : STANDARD_CASTLE_ROOK[right];
}

void MoveToText(Move move, char* text) {
  const int from = MoveFrom(move);
  int to = MoveTo(move);
  if (__builtin_expect((MoveSpecial(move) & (CASTLE_KINGSIDE | CASTLE_QUEENSIDE)) != 0, 0)) {
    const bool kingSide = (MoveSpecial(move) & CASTLE_KINGSIDE) != 0;
    const int rook = CastlingRookSquare(move);
    // Standard means the king starts on the e-file (index 3, files count from h) and the rook on h
    // (0) for king side or a (7) for queen side.
    const bool standard = (from & 7) == 3 && (rook & 7) == (kingSide ? 0 : 7);
    if (castlingText == CASTLING_OO) {
      const char* castling = kingSide ? "O-O" : "O-O-O";
      memset(text, 0, 6);
      memcpy(text, castling, strlen(castling));
      return;
    }
    // Here the rook's square becomes the destination (e1h1); standard castling in KING_STEP keeps
    // the word's king destination (e1g1).
    if (castlingText == CASTLING_KING_TAKES_ROOK || !standard) to = rook;
  }
  // Square 11 gives 'h' - 3 = 'e' and '1' + 1 = '2', so e2.
  text[0] = (char)('h' - (from & 7));
  text[1] = (char)('1' + (from >> 3));
  text[2] = (char)('h' - (to & 7));
  text[3] = (char)('1' + (to >> 3));
  text[4] = 0;
  text[5] = 0;
  if (to < 8 || to >= 56) {
    // Only moves onto the first or last rank get a letter, from special's low four bits: 7 q, 6 r,
    // 5 b, 2 n for either colour.
    switch (MoveSpecial(move) & 15) {
      case 7: text[4] = 'q'; break;
      case 6: text[4] = 'r'; break;
      case 5: text[4] = 'b'; break;
      case 2: text[4] = 'n'; break;
      default: break;
    }
  }
}

void PrintMove(int mask, const Move& move) {
  char text[8];
  MoveToText(move, text);
  Output(mask, "(%c)%s(%c)", LetterOf(MovePiece(move)), text, LetterOf(MoveCaptured(move)));
  Output(mask, "spec=%d", MoveSpecial(move));
}

void PrintMoveList(const Move* list) {
  // Stops at the first zero word or after 250 entries; the 240 warning follows that entry's line.
  for (int i = 0; i < 250 && list[i] != 0; i++) {
    const Move move = list[i];
    char text[8];
    MoveToText(move, text);
    printf("#Move %d: (%c)%s(%c), special=%d\n", i, LetterOf(MovePiece(move)), text,
           LetterOf(MoveCaptured(move)), MoveSpecial(move));
    if (i == 240) printf("Error: 240 moves reached.\n");
  }
}
