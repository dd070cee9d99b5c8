// Static evaluation: material, piece-square tables, two pawn terms, a king
// shield in the middle game and square control from the attack maps.
#include "search/eval.h"

#include "board/material.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "search/score.h"
#include "search/searcher.h"

// The kings' tables as drawn: rank 8 first, each rank from the a-file to
// the h-file. Square s (h1 = 0, a8 = 63) is entry 63 - s of a drawn table.
// Pawns, knights, bishops, rooks and queens are valued in board/material.h.
static const int kingWhiteDrawn[64] = {
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -20, -20, -20, -20, -20, -20, -20, -20,
      0,  20,  40, -20,   0, -20,  40,  20,
};
static const int kingBlackDrawn[64] = {
      0,  20,  40, -20,   0, -20,  40,  20,
    -20, -20, -20, -20, -20, -20, -20, -20,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
};
static const int kingEndgameDrawn[64] = {
    -80, -60, -50, -40, -40, -50, -60, -80,
    -60, -45, -35, -20, -20, -35, -45, -60,
    -50, -35, -20, -10, -10, -20, -35, -50,
    -40, -20, -10,   0,   0, -10, -20, -40,
    -40, -20, -10,   0,   0, -10, -20, -40,
    -50, -35, -20, -10, -10, -20, -35, -50,
    -60, -45, -35, -20, -20, -35, -45, -60,
    -80, -60, -50, -40, -40, -50, -60, -80,
};

// The table entry of square s.
static inline int At(const int* drawn, int s) { return drawn[63 - s]; }

static const int KING_VALUE = 3000;
static const int FREE_FILE_BONUS = 25;
static const int PROTECTED_BONUS = 15;
static const int SHIELD_PENALTY = 25;
static const int SQUARE_CONTROL = 4;
// From this many pieces on the board on, the king is scored as in the
// middle game.
static const int MIDDLE_GAME_PIECES = 16;

static const int G1 = 1, F2 = 10, G2 = 9, C1 = 5, C2 = 13, D2 = 12;
static const int G8 = 57, F7 = 50, G7 = 49, C8 = 61, C7 = 53, D7 = 52;

int EvaluatePawn(const Board& board, int s) {
  int r = s / 8, f = s % 8;
  int v;
  if (board.mailbox[s] == WPAWN) {
    v = At(pawnDrawn, s);
    if (!(board.bPawn & ranksAbove[r] & fileMask[f])) v += FREE_FILE_BONUS;
    if ((f != 0 && s >= 9 && (board.wPawn & setMask[s - 9])) ||
        (f != 7 && s >= 7 && (board.wPawn & setMask[s - 7])))
      v += PROTECTED_BONUS;
  } else {
    v = -At(pawnDrawn, 63 - s);
    if (!(board.wPawn & ranksBelow[r] & fileMask[f])) v -= FREE_FILE_BONUS;
    if ((f != 0 && s + 7 < 64 && (board.bPawn & setMask[s + 7])) ||
        (f != 7 && s + 9 < 64 && (board.bPawn & setMask[s + 9])))
      v -= PROTECTED_BONUS;
  }
  return v;
}

int Evaluate(const Board& board, int depth) {
  BuildAttackMaps(board);
  return EvaluateWithMaps(board, depth);
}

// Pawns that stand on the h-file (fileIndex 0) or the a-file (fileIndex 7).
static constexpr u64 FILE_H = 0x8080808080808080ull;
static constexpr u64 FILE_A = 0x0101010101010101ull;

// Every square strictly below (toward rank 1) or above the pieces of b on
// their files.
static inline u64 SouthSpan(u64 b) {
  b <<= 8;
  b |= b << 8;
  b |= b << 16;
  return b | (b << 32);
}
static inline u64 NorthSpan(u64 b) {
  b >>= 8;
  b |= b >> 8;
  b |= b >> 16;
  return b | (b >> 32);
}

// The kings' middle-game terms: the table and a missing shield pawn in
// front of a king castled to g1 or c1 (g8 or c8). A shield lists, for each
// king square, the squares of its shield pawns (none but on those four
// squares).
struct KingShields {
  u64 white[64];
  u64 black[64];
  constexpr KingShields() : white(), black() {
    auto bit = [](int s) { return 0x8000000000000000ull >> s; };
    white[G1] = bit(G2) | bit(F2);
    white[C1] = bit(C2) | bit(D2);
    black[G8] = bit(G7) | bit(F7);
    black[C8] = bit(C7) | bit(D7);
  }
};
static constexpr KingShields kingShields;
static inline int KingMiddleGame(const int* drawn, u64 pawns, const u64* shield, int s) {
  return At(drawn, s) - SHIELD_PENALTY * PopCount(shield[s] & ~pawns);
}

// The terms are summed piece type by piece type from the bitboards; the
// pawn terms of EvaluatePawn are counted for all pawns of a side at once.
int EvaluateWithMaps(const Board& board, int depth) {
  return EvaluateWithMaps(board, depth, EvaluateWithoutControl(board));
}

int EvaluateWithMaps(const Board& board, int depth, int rest) {
  // The side to move can take the opposing king: a decisive score, higher
  // the nearer to the root. A side without a king cannot be taken.
  if (board.onMove == WHITE) {
    if (board.bKingSquare != NO_SQUARE && (Attacks().whiteAttacks & setMask[board.bKingSquare]))
      return depth - Searcher().rootDepth + MATE_SCORE;
  } else {
    if (board.wKingSquare != NO_SQUARE && (Attacks().blackAttacks & setMask[board.wKingSquare]))
      return depth - Searcher().rootDepth + MATE_SCORE;
  }

  const int score = SQUARE_CONTROL * PopCount(Attacks().whiteAttacks) - SQUARE_CONTROL * PopCount(Attacks().blackAttacks) + rest;
  return board.onMove == WHITE ? score : -score;
}

int PawnStructureTerms(u64 wPawn, u64 bPawn) {
  int score = FREE_FILE_BONUS * (PopCount(wPawn & ~SouthSpan(bPawn)) - PopCount(bPawn & ~NorthSpan(wPawn)));
  const u64 wProtected = wPawn & (((wPawn >> 9) & ~FILE_H) | ((wPawn >> 7) & ~FILE_A));
  const u64 bProtected = bPawn & (((bPawn << 7) & ~FILE_H) | ((bPawn << 9) & ~FILE_A));
  return score + PROTECTED_BONUS * (PopCount(wProtected) - PopCount(bProtected));
}

// The pawn terms of recent pawn structures, per thread: most moves of the
// search (all captures of a piece by a piece) leave the pawns as they were.
// An entry of no pawns at all holds their terms, 0.
struct PawnEntry {
  u64 white, black;
  int score;
};
static constexpr int PAWN_CACHE_BITS = 10;
static PER_THREAD constinit PawnEntry pawnCache[1 << PAWN_CACHE_BITS] = {};

int PawnTerms(u64 wPawn, u64 bPawn) {
  PawnEntry& e = ThisThread(pawnCache)[(wPawn * 0x9E3779B97F4A7C15ull + bPawn * 0xC2B2AE3D27D4EB4Full) >> (64 - PAWN_CACHE_BITS)];
  if (e.white != wPawn || e.black != bPawn) e = {wPawn, bPawn, PawnStructureTerms(wPawn, bPawn)};
  return e.score;
}

int EvaluateWithoutControl(const Board& board) {
  int score = 0;
  const bool middleGame = PopCount(board.wPieces | board.bPieces) >= MIDDLE_GAME_PIECES;
  const u64 wPawn = board.wPawn, bPawn = board.bPawn;

  // Material and the tables of pawns, knights and bishops: the board's
  // running sum.
  score += (int)board.material;

  score += PawnTerms(wPawn, bPawn);

  for (u64 p = board.wKing; p; p &= p - 1) {
    score += KING_VALUE;
    score += middleGame ? KingMiddleGame(kingWhiteDrawn, wPawn, kingShields.white, FirstSquare(p))
                        : At(kingEndgameDrawn, board.wKingSquare);
  }
  for (u64 p = board.bKing; p; p &= p - 1) {
    score -= KING_VALUE;
    score -= middleGame ? KingMiddleGame(kingBlackDrawn, bPawn, kingShields.black, FirstSquare(p))
                        : At(kingEndgameDrawn, board.bKingSquare);
  }
  return score;
}

int SquareControl(int squares) { return SQUARE_CONTROL * squares; }
