// Attack maps, pseudo-legal and legal move generation.
//
// The legal generator never makes a move: it reads checks and pins off the
// attack maps and the line tables, and filters the moves as it emits them, in
// the order the pseudo-legal generator produces them.
#include "board/movegen.h"

#include <cstring>

#include "board/tables.h"

PER_THREAD constinit AttackMaps attackMaps = {};

// File masks in the plain layout (square s is bit 63 - s).
static constexpr u64 FILE_H = 0x8080808080808080ull;  // fileIndex 0
static constexpr u64 FILE_A = 0x0101010101010101ull;  // fileIndex 7
static constexpr u64 RANK_4 = 0x000000FF00000000ull;  // squares 24..31
static constexpr u64 RANK_6 = 0x0000000000FF0000ull;  // squares 40..47
static constexpr u64 RANK_2 = 0x00FF000000000000ull;  // squares 8..15
static constexpr u64 RANK_7 = 0x000000000000FF00ull;  // squares 48..55

static inline u64 SquareBit(int s) { return 0x8000000000000000ull >> s; }

// Squares attacked by pawns of each colour, empty or not.
static inline u64 WhitePawnAttacks(u64 pawns) {
  return ((pawns >> 9) & ~FILE_H) | ((pawns >> 7) & ~FILE_A);
}
static inline u64 BlackPawnAttacks(u64 pawns) {
  return ((pawns << 7) & ~FILE_H) | ((pawns << 9) & ~FILE_A);
}

// The square a white (black) pawn may capture onto en passant, as a one-bit
// board, or 0. The flag alone is not enough: a set-up position may name an
// en passant file without the pawn that would be captured, and taking a pawn
// that is not there would corrupt the board.
static inline u64 WhiteEnPassantTarget(const Board& b) {
  if (!(b.castleStat & EP_FLAG)) return 0;
  int file = (b.castleStat >> 4) & 7;
  u64 target = SquareBit(40 + file);
  if ((b.bPawn & SquareBit(32 + file)) && !((b.wPieces | b.bPieces) & target)) return target;
  return 0;
}
static inline u64 BlackEnPassantTarget(const Board& b) {
  if (!(b.castleStat & EP_FLAG)) return 0;
  int file = (b.castleStat >> 4) & 7;
  u64 target = SquareBit(16 + file);
  if ((b.wPawn & SquareBit(24 + file)) && !((b.wPieces | b.bPieces) & target)) return target;
  return 0;
}

int IsGamePosition(const Board& board) {
  if (PopCount(board.wKing) != 1 || PopCount(board.bKing) != 1) return 0;
  const u64 backRanks = 0xFF000000000000FFull;
  if ((board.wPawn | board.bPawn) & backRanks) return 0;
  BuildAttackMaps(board);
  // The side to move must not be able to capture the king.
  return board.onMove == WHITE ? (Attacks().whiteAttacks & board.bKing) == 0 : (Attacks().blackAttacks & board.wKing) == 0;
}

void BuildAttackMaps(const Board& b) {
  memset(Attacks().attackFrom, 0, sizeof Attacks().attackFrom);
  const u64 occupied = b.wPieces | b.bPieces;
  u64 white = 0;
  u64 black = 0;

  for (u64 p = b.wKnight; p; p &= p - 1) {
    int s = FirstSquare(p);
    white |= Attacks().attackFrom[s] = knightAttacks[s];
  }
  for (u64 p = b.bKnight; p; p &= p - 1) {
    int s = FirstSquare(p);
    black |= Attacks().attackFrom[s] = knightAttacks[s];
  }
  for (u64 p = b.wKing; p; p &= p - 1) {
    int s = FirstSquare(p);
    white |= Attacks().attackFrom[s] = kingAttacks[s];
  }
  for (u64 p = b.bKing; p; p &= p - 1) {
    int s = FirstSquare(p);
    black |= Attacks().attackFrom[s] = kingAttacks[s];
  }
  for (u64 p = b.wBishop; p; p &= p - 1) {
    int s = FirstSquare(p);
    white |= Attacks().attackFrom[s] = BishopAttacksOf(b, s);
  }
  for (u64 p = b.bBishop; p; p &= p - 1) {
    int s = FirstSquare(p);
    black |= Attacks().attackFrom[s] = BishopAttacksOf(b, s);
  }
  for (u64 p = b.wRook; p; p &= p - 1) {
    int s = FirstSquare(p);
    white |= Attacks().attackFrom[s] = RookAttacksOf(b, s);
  }
  for (u64 p = b.bRook; p; p &= p - 1) {
    int s = FirstSquare(p);
    black |= Attacks().attackFrom[s] = RookAttacksOf(b, s);
  }
  for (u64 p = b.wQueen; p; p &= p - 1) {
    int s = FirstSquare(p);
    white |= Attacks().attackFrom[s] = BishopAttacksOf(b, s) | RookAttacksOf(b, s);
  }
  for (u64 p = b.bQueen; p; p &= p - 1) {
    int s = FirstSquare(p);
    black |= Attacks().attackFrom[s] = BishopAttacksOf(b, s) | RookAttacksOf(b, s);
  }

  // Pawns attack only what they could capture: occupied squares and the en
  // passant target.
  const u64 whiteTargets = occupied | WhiteEnPassantTarget(b);
  for (u64 p = b.wPawn; p; p &= p - 1) {
    int s = FirstSquare(p);
    white |= Attacks().attackFrom[s] = WhitePawnAttacks(SquareBit(s)) & whiteTargets;
  }
  const u64 blackTargets = occupied | BlackEnPassantTarget(b);
  for (u64 p = b.bPawn; p; p &= p - 1) {
    int s = FirstSquare(p);
    black |= Attacks().attackFrom[s] = BlackPawnAttacks(SquareBit(s)) & blackTargets;
  }

  Attacks().whiteAttacks = white;
  Attacks().blackAttacks = black;
}

int EnPassantExposes(const Board& b, Move move) {
  const int from = MoveFrom(move);
  const int to = MoveTo(move);
  const int white = b.onMove == WHITE;
  const int king = white ? b.wKingSquare : b.bKingSquare;
  if (king >= NO_SQUARE || king < 0) return 0;
  const int taken = white ? to - 8 : to + 8;
  if (taken < 0 || taken >= 64) return 0;

  // The occupancy the capture leaves.
  const u64 occupied = ((b.wPieces | b.bPieces) & ~setMask[from] & ~setMask[taken]) | setMask[to];

  const u64 straight = white ? (b.bRook | b.bQueen) : (b.wRook | b.wQueen);
  const u64 diagonal = white ? (b.bBishop | b.bQueen) : (b.wBishop | b.wQueen);
  if (RookAttacks(king, occupied) & straight) return 1;
  if (BishopAttacks(king, occupied) & diagonal) return 1;
  return 0;
}

int IsPinnedMove(Board b, int kingSquare, const Move* list, int index, u64 enemyAttacks,
                 int enemyColour) {
  const Move move = list[index];
  const int from = MoveFrom(move);
  const int to = MoveTo(move);
  if (kingSquare < 0 || kingSquare >= 64) return 0;
  if (!(enemyAttacks & setMask[from])) return 0;
  const int d = direction[kingSquare][from];
  if (d == 0) return 0;
  if (between[kingSquare][from] & (b.wPieces | b.bPieces)) return 0;

  const int step = d < 0 ? -d : d;
  int previous = from;
  for (int q = from + d;; previous = q, q += d) {
    if (q < 0 || q >= 64) return 0;
    if (q == to) return 0;
    if (step == 1) {
      if ((q >> 3) != (from >> 3)) return 0;  // ran off the rank
    } else if (step == 7 || step == 9) {
      int rankStep = (q >> 3) - (previous >> 3);
      if (rankStep != 1 && rankStep != -1) return 0;  // wrapped round the edge
    }
    // The destination stays on the line between the king and q.
    if (direction[to][q] == direction[from][q]) return 0;
    const int piece = b.mailbox[q];
    if (piece == 0) continue;
    if (piece == (QUEEN | enemyColour)) return 1;
    if (piece == (BISHOP | enemyColour) && (step == 7 || step == 9)) return 1;
    if (piece == (ROOK | enemyColour) && (step == 1 || step == 8)) return 1;
    return 0;
  }
}

// The union of the squares the pieces of one colour attack, pawns counting
// only the squares in pawnTargets (those they could take); the same union
// BuildAttackMaps forms.
template <int Colour>
static inline u64 SliderAttacks(const Board& b, u64 occupied) {
  const bool white = Colour == WHITE;
  const u64 queens = white ? b.wQueen : b.bQueen;
  u64 attacks = 0;
  for (u64 p = (white ? b.wBishop : b.bBishop) | queens; p; p &= p - 1)
    attacks |= BishopAttacks(FirstSquare(p), occupied);
  for (u64 p = (white ? b.wRook : b.bRook) | queens; p; p &= p - 1)
    attacks |= RookAttacks(FirstSquare(p), occupied);
  return attacks;
}

template <int Colour>
static inline u64 SideAttacks(const Board& b, u64 occupied, u64 pawnTargets) {
  const bool white = Colour == WHITE;
  u64 attacks = (white ? WhitePawnAttacks(b.wPawn) : BlackPawnAttacks(b.bPawn)) & pawnTargets;
  for (u64 p = white ? b.wKnight : b.bKnight; p; p &= p - 1) attacks |= knightAttacks[FirstSquare(p)];
  for (u64 p = white ? b.wKing : b.bKing; p; p &= p - 1) attacks |= kingAttacks[FirstSquare(p)];
  return attacks | SliderAttacks<Colour>(b, occupied);
}

// Own pieces pinned to the king: an enemy slider on a line through the king
// with exactly one piece, our own, between them.
static inline u64 PinnedPieces(const Board& b, int side, int king, u64 occupied, u64 own) {
  const u64 straight = side == WHITE ? (b.bRook | b.bQueen) : (b.wRook | b.wQueen);
  const u64 diagonal = side == WHITE ? (b.bBishop | b.bQueen) : (b.wBishop | b.wQueen);
  u64 pinned = 0;
  u64 snipers = (straight & RookAttacks(king, 0)) | (diagonal & BishopAttacks(king, 0));
  for (; snipers; snipers &= snipers - 1) {
    const u64 blockers = between[king][FirstSquare(snipers)] & occupied;
    if (blockers && !(blockers & (blockers - 1)) && (blockers & own)) pinned |= blockers;
  }
  return pinned;
}

// Chess960 castling of side: king and rook end on g and f (king side) or c
// and d, every square either passes or lands on is empty but for the two of
// them, and the king neither starts, passes nor lands on an attacked square
// (danger). The rook may shield the king's destination along the back rank,
// so that square is looked at again without it.
static bool Chess960CastlingIsLegal(const Board& b, int side, bool kingSide, u64 danger) {
  const int base = side == WHITE ? 0 : 56;
  const int king = side == WHITE ? b.wKingSquare : b.bKingSquare;
  const int rook = b.castleRook[CastleRight(side, kingSide)];
  if (king < base || king >= base + 8 || rook < base || rook >= base + 8) return false;
  if (b.mailbox[rook] != (ROOK | (side << 4))) return false;
  const int kingTo = base + (kingSide ? 1 : 5);
  const int rookTo = base + (kingSide ? 2 : 4);
  const u64 occupied = b.wPieces | b.bPieces;
  const u64 others = occupied & ~SquareBit(king) & ~SquareBit(rook);
  const u64 kingPath = between[king][kingTo] | SquareBit(kingTo);
  if ((kingPath | between[rook][rookTo] | SquareBit(rookTo)) & others) return false;
  if ((kingPath | SquareBit(king)) & danger) return false;
  const u64 straight = side == WHITE ? (b.bRook | b.bQueen) : (b.wRook | b.wQueen);
  return (RookAttacks(kingTo, others | SquareBit(rookTo)) & straight) == 0;
}

namespace {

// What the legal filter knows about the side to move's king.
struct KingSafety {
  int king;
  int checks;        // number of pieces giving check
  u64 danger;        // squares the king may not step onto
  u64 pinned;        // own pieces pinned to the king
  u64 evasion;       // single check: the checker and the squares between it and the king
  int checker;       // single check: the checker's square
};

}  // namespace

// The targets of a pinned piece on from that stay on its pin line, the
// line from the king through from.
static inline u64 KeepPinLine(int king, int from, u64 targets) {
  for (u64 t = targets; t; t &= t - 1)
    if (direction[king][FirstSquare(t)] != direction[king][from]) targets &= ~(t & -t);
  return targets;
}

// With CapturesOnly the list holds only the moves that take a piece, in the
// order of the full list; the others are counted into quietCount.
template <bool Legal, bool CapturesOnly>
static int Generate(const Board& b, Move* list, int& quietCount) {
  const int side = b.onMove;
  if (side != WHITE && side != BLACK) return 0;
  const int king = side == WHITE ? b.wKingSquare : b.bKingSquare;
  if (king < 0 || king >= NO_SQUARE) return 0;

  // The attack maps are formed as far as generation and its readers need:
  // the union of each side. attackFrom is left as it was.
  const bool white = side == WHITE;
  const u64 own = side == WHITE ? b.wPieces : b.bPieces;
  const u64 occupied = b.wPieces | b.bPieces;
  const u64 empty = ~occupied;
  const int enemyColour = side == WHITE ? 16 : 0;
  const u64 epTarget = side == WHITE ? WhiteEnPassantTarget(b) : BlackEnPassantTarget(b);
  const u64 ownPawnTargets = occupied | epTarget;
  const u64 enemyAttacks =
      side == WHITE ? SideAttacks<BLACK>(b, occupied, occupied | BlackEnPassantTarget(b))
                    : SideAttacks<WHITE>(b, occupied, occupied | WhiteEnPassantTarget(b));
  const u64 enemyPieces = side == WHITE ? b.bPieces : b.wPieces;
  u64 ownAttacks = 0;

  KingSafety ks{king, 0, 0, 0, 0, NO_SQUARE};
  if (Legal) {
    const u64 enemyPawns = side == WHITE ? b.bPawn : b.wPawn;
    ks.danger = enemyAttacks | (side == WHITE ? BlackPawnAttacks(enemyPawns) : WhitePawnAttacks(enemyPawns));
    const u64 kingBit = SquareBit(king);
    if (enemyAttacks & kingBit) {
      Attacks().inCheck = 1;
      const int enemyPawn = PAWN | enemyColour;
      const u64 checkers =
          (knightAttacks[king] & (white ? b.bKnight : b.wKnight)) |
          (kingAttacks[king] & (white ? b.bKing : b.wKing)) |
          ((white ? WhitePawnAttacks(kingBit) : BlackPawnAttacks(kingBit)) & (white ? b.bPawn : b.wPawn)) |
          (BishopAttacks(king, occupied) & (white ? b.bBishop | b.bQueen : b.wBishop | b.wQueen)) |
          (RookAttacks(king, occupied) & (white ? b.bRook | b.bQueen : b.wRook | b.wQueen));
      for (u64 e = checkers; e; e &= e - 1) {
        const int s = FirstSquare(e);
        ks.checks++;
        ks.checker = s;
        // The square straight behind the king, seen from a checker that
        // reaches it along a line, stays attacked once the king steps there;
        // only a pawn's check does not reach past the king.
        const int d = direction[king][s];
        if (d != 0 && b.mailbox[king + d] != enemyPawn) {
          const int away = king - d;
          if (away >= 0 && away < 64) ks.danger |= SquareBit(away);
        }
      }
      if (ks.checks == 1) ks.evasion = SquareBit(ks.checker) | between[king][ks.checker];
    }
    ks.pinned = PinnedPieces(b, side, king, occupied, own);
  }

  int count = 0;
  int quiet = 0;
  auto add = [&](Move m) {
    if (count < MOVE_LIST_SIZE - 1) list[count++] = m;
  };
  // A pinned pawn may only step or take along its pin line.
  auto onPinLine = [&](int from, int to) { return direction[king][to] == direction[king][from]; };
  // Legality of an en passant capture onto the empty square to.
  auto enPassantLegal = [&](Move m) {
    if (ks.checks >= 2) return false;
    if (ks.checks == 1) {
      const int to = MoveTo(m);
      const int taken = side == WHITE ? to - 8 : to + 8;
      if (taken != ks.checker && !(ks.evasion & SquareBit(to))) return false;
    }
    return EnPassantExposes(b, m) == 0;
  };
  const int queen = QUEEN | (side << 4);
  const int promotions[4] = {queen, queen - 1, queen - 5, queen - 2};  // Q, R, N, B
  auto addPawnMove = [&](Move word, int to) {
    if (to >= 56 || to < 8) {
      for (int p : promotions) add(word | ((Move)p << SPECIAL_SHIFT));
    } else {
      add(word);
    }
  };

  // Each own piece's destinations, piece type by piece type, into a table
  // by square, so that the loop below reads them instead of dispatching on
  // the piece code. The table holds what the checks and the king's danger
  // leave; a pawn's capture en passant is kept apart, as it needs its own
  // test.
  u64 pieceTargets[64];
  const u64 ownPawns = white ? b.wPawn : b.bPawn;
  const u64 ownQueens = white ? b.wQueen : b.bQueen;
  const u64 ownKings = white ? b.wKing : b.bKing;
  // What checks leave to a piece other than the king.
  const u64 pieceMask = !Legal || ks.checks == 0 ? ~0ull : ks.checks == 1 ? ks.evasion : 0;
  const u64 allowed = ~own & pieceMask;
  for (u64 p = ownPawns; p; p &= p - 1) {
    const int s = FirstSquare(p);
    const u64 bit = SquareBit(s);
    const u64 attacks = (white ? WhitePawnAttacks(bit) : BlackPawnAttacks(bit)) & ownPawnTargets;
    ownAttacks |= attacks;
    pieceTargets[s] = attacks & allowed & ~epTarget;
  }
  for (u64 p = white ? b.wKnight : b.bKnight; p; p &= p - 1) {
    const int s = FirstSquare(p);
    const u64 attacks = knightAttacks[s];
    ownAttacks |= attacks;
    pieceTargets[s] = attacks & allowed;
  }
  for (u64 p = white ? b.wBishop : b.bBishop; p; p &= p - 1) {
    const int s = FirstSquare(p);
    const u64 attacks = BishopAttacks(s, occupied);
    ownAttacks |= attacks;
    pieceTargets[s] = attacks & allowed;
  }
  for (u64 p = white ? b.wRook : b.bRook; p; p &= p - 1) {
    const int s = FirstSquare(p);
    const u64 attacks = RookAttacks(s, occupied);
    ownAttacks |= attacks;
    pieceTargets[s] = attacks & allowed;
  }
  for (u64 p = ownQueens; p; p &= p - 1) {
    const int s = FirstSquare(p);
    const u64 attacks = BishopAttacks(s, occupied) | RookAttacks(s, occupied);
    ownAttacks |= attacks;
    pieceTargets[s] = attacks & allowed;
  }
  for (u64 p = ownKings; p; p &= p - 1) {
    const int s = FirstSquare(p);
    const u64 attacks = kingAttacks[s];
    ownAttacks |= attacks;
    pieceTargets[s] = attacks & ~own & (!Legal ? ~0ull : s == king ? ~ks.danger : pieceMask);
  }
  if (Legal && ks.checks < 2) {
    for (u64 p = ks.pinned; p; p &= p - 1) {
      const int from = FirstSquare(p);
      pieceTargets[from] = KeepPinLine(king, from, pieceTargets[from]);
    }
  }
  // The pawns that can take en passant, and those that can take onto the
  // last rank: the only pieces the loop below treats apart.
  const u64 enPassantPawns = ownPawns & (white ? BlackPawnAttacks(epTarget) : WhitePawnAttacks(epTarget));
  const u64 promoters = ownPawns & (white ? RANK_7 : RANK_2);
  const u64 typed = ownPawns | (white ? b.wKnight | b.wBishop | b.wRook : b.bKnight | b.bBishop | b.bRook) |
                    ownQueens | ownKings;

  // Piece moves and pawn captures, squares from h1 upward.
  for (u64 pieces = typed; pieces; pieces ^= SquareBit(__builtin_clzll(pieces))) {
    const int from = __builtin_clzll(pieces);
    const u64 fromBit = SquareBit(from);
    const int piece = b.mailbox[from];
    const Move base = ((Move)from << 16) | ((Move)piece << 11);
    u64 targets = pieceTargets[from];
    if ((enPassantPawns & fromBit) && (!Legal || enPassantLegal(base | ((Move)FirstSquare(epTarget) << 5)))) {
      targets |= epTarget;
    }
    if (CapturesOnly) {
      // Pawns reach empty squares here only by en passant, which never
      // promotes.
      quiet += PopCount(targets & ~enemyPieces);
      targets &= enemyPieces;
    }
    if (promoters & fromBit) {
      for (; targets; targets &= targets - 1) {
        const int to = FirstSquare(targets);
        addPawnMove(base | ((Move)to << 5) | (Move)b.mailbox[to], to);
      }
    } else {
      for (; targets; targets &= targets - 1) {
        const int to = FirstSquare(targets);
        add(base | ((Move)to << 5) | (Move)b.mailbox[to]);
      }
    }
  }

  // Pawn advances: single steps, then double steps.
  if (!Legal || ks.checks < 2) {
    const u64 pawns = side == WHITE ? b.wPawn : b.bPawn;
    const int pawn = PAWN | (side << 4);
    const int back = side == WHITE ? -8 : 8;  // from = to + back
    const u64 single = (side == WHITE ? pawns >> 8 : pawns << 8) & empty;
    const u64 twice = side == WHITE ? ((single >> 8) & empty & RANK_4)
                                    : (((single & RANK_6) << 8) & empty);
    for (int step = 1; step <= 2; step++) {
      u64 targets = step == 1 ? single : twice;
      if (Legal && ks.checks == 1) targets &= ks.evasion;
      for (; targets; targets &= targets - 1) {
        const int to = FirstSquare(targets);
        const int from = to + back * step;
        if (Legal && (ks.pinned & SquareBit(from)) && !onPinLine(from, to)) continue;
        if (CapturesOnly) {
          quiet += (to >= 56 || to < 8) ? 4 : 1;
        } else {
          addPawnMove(((Move)from << 16) | ((Move)pawn << 11) | ((Move)to << 5), to);
        }
      }
    }
  }

  // Castling, king side first. The king may not start on, pass or land on an
  // attacked square; the danger set covers pawn attacks on empty squares.
  {
    const u64 danger =
        Legal ? ks.danger
              : enemyAttacks | (side == WHITE ? BlackPawnAttacks(b.bPawn) : WhitePawnAttacks(b.wPawn));
    auto castle = [&](Move m) {
      if (CapturesOnly) {
        quiet++;
      } else {
        add(m);
      }
    };
    const int cs = b.castleStat;
    const int* mb = b.mailbox;
    if (__builtin_expect(b.chess960 != 0, 0)) {
      for (int kingSide = 1; kingSide >= 0; kingSide--) {
        if ((cs & (1 << CastleRight(side, kingSide))) && Chess960CastlingIsLegal(b, side, kingSide, danger))
          castle(MakeMoveWord(king, (side == WHITE ? 0 : 56) + (kingSide ? 1 : 5), KING | (side << 4), 0,
                              kingSide ? CASTLE_KINGSIDE : CASTLE_QUEENSIDE));
      }
    } else if (side == WHITE) {
      if ((cs & CASTLE_WK) && mb[3] == WKING && mb[0] == WROOK && !mb[1] && !mb[2] &&
          !(danger & (SquareBit(1) | SquareBit(2) | SquareBit(3))))
        castle(WHITE_CASTLE_KINGSIDE);
      if ((cs & CASTLE_WQ) && mb[3] == WKING && mb[7] == WROOK && !mb[4] && !mb[5] && !mb[6] &&
          !(danger & (SquareBit(3) | SquareBit(4) | SquareBit(5))))
        castle(WHITE_CASTLE_QUEENSIDE);
    } else {
      if ((cs & CASTLE_BK) && mb[59] == BKING && mb[56] == BROOK && !mb[57] && !mb[58] &&
          !(danger & (SquareBit(57) | SquareBit(58) | SquareBit(59))))
        castle(BLACK_CASTLE_KINGSIDE);
      if ((cs & CASTLE_BQ) && mb[59] == BKING && mb[63] == BROOK && !mb[60] && !mb[61] && !mb[62] &&
          !(danger & (SquareBit(59) | SquareBit(60) | SquareBit(61))))
        castle(BLACK_CASTLE_QUEENSIDE);
    }
  }

  list[count] = 0;
  quietCount = quiet;
  Attacks().whiteAttacks = side == WHITE ? ownAttacks : enemyAttacks;
  Attacks().blackAttacks = side == WHITE ? enemyAttacks : ownAttacks;
  return count;
}

int FormAttackUnions(const Board& b) {
  const int sure = FormOpponentUnion(b);
  if (b.onMove == WHITE || b.onMove == BLACK) FormMoverUnion(b, MoverLeaperAttacks(b));
  return sure;
}

// The leapers' part is given; a pawn's en passant capture and the sliders
// complete the union.
void FormMoverUnion(const Board& b, u64 leaperAttacks) {
  const u64 occupied = b.wPieces | b.bPieces;
  if (b.onMove == WHITE)
    Attacks().whiteAttacks = leaperAttacks | (WhitePawnAttacks(b.wPawn) & WhiteEnPassantTarget(b)) |
                   SliderAttacks<WHITE>(b, occupied);
  else
    Attacks().blackAttacks = leaperAttacks | (BlackPawnAttacks(b.bPawn) & BlackEnPassantTarget(b)) |
                   SliderAttacks<BLACK>(b, occupied);
}

u64 MoverLeaperAttacks(const Board& b) {
  const bool white = b.onMove == WHITE;
  const u64 occupied = b.wPieces | b.bPieces;
  u64 attacks = (white ? WhitePawnAttacks(b.wPawn) : BlackPawnAttacks(b.bPawn)) & occupied;
  for (u64 p = white ? b.wKnight : b.bKnight; p; p &= p - 1) attacks |= knightAttacks[FirstSquare(p)];
  for (u64 p = white ? b.wKing : b.bKing; p; p &= p - 1) attacks |= kingAttacks[FirstSquare(p)];
  return attacks;
}

bool AttacksSquare(const Board& b, int colour, int s) {
  const bool white = colour == WHITE;
  const u64 occupied = b.wPieces | b.bPieces;
  const u64 bit = SquareBit(s);
  const u64 queens = white ? b.wQueen : b.bQueen;
  // A pawn attacks s when a pawn of the other colour on s would attack it.
  return ((white ? BlackPawnAttacks(bit) & b.wPawn : WhitePawnAttacks(bit) & b.bPawn) |
          (knightAttacks[s] & (white ? b.wKnight : b.bKnight)) |
          (kingAttacks[s] & (white ? b.wKing : b.bKing)) |
          (BishopAttacks(s, occupied) & ((white ? b.wBishop : b.bBishop) | queens)) |
          (RookAttacks(s, occupied) & ((white ? b.wRook : b.bRook) | queens))) != 0;
}

// Whether a pawn or knight of the side to move off every line through its
// king (so pinned by nothing) can step or jump: out of check, a legal move.
static inline bool FreeLeaperMoves(const Board& b, bool white, int king, u64 occupied, u64 own) {
  const u64 free = ~(RookAttacks(king, 0) | BishopAttacks(king, 0));
  const u64 pawns = (white ? b.wPawn : b.bPawn) & free;
  const u64 steps = (white ? pawns >> 8 : pawns << 8) & ~occupied;
  bool moves = steps != 0;
  for (u64 p = (white ? b.wKnight : b.bKnight) & free; p && !moves; p &= p - 1)
    moves = (knightAttacks[FirstSquare(p)] & ~own) != 0;
  return moves;
}

// Whether the side's pieces surely have fewer than MOVE_LIST_LIMIT moves:
// at most 12 for a pawn (four promotions onto each of three squares), 8 for
// a knight, 13 for a bishop, 14 for a rook, 27 for a queen, 8 king steps
// and 2 castlings.
static inline bool BelowMoveLimit(const Board& b, bool white) {
  const int bound = 12 * PopCount(white ? b.wPawn : b.bPawn) + 8 * PopCount(white ? b.wKnight : b.bKnight) +
                    13 * PopCount(white ? b.wBishop : b.bBishop) + 14 * PopCount(white ? b.wRook : b.bRook) +
                    27 * PopCount(white ? b.wQueen : b.bQueen) + 10 * PopCount(white ? b.wKing : b.bKing);
  return bound < MOVE_LIST_LIMIT;
}

int FormOpponentUnion(const Board& b) {
  const int side = b.onMove;
  if (side != WHITE && side != BLACK) return 0;
  const int king = side == WHITE ? b.wKingSquare : b.bKingSquare;
  if (king < 0 || king >= NO_SQUARE) return 0;
  const u64 occupied = b.wPieces | b.bPieces;
  const bool white = side == WHITE;
  if (white)
    Attacks().blackAttacks = SideAttacks<BLACK>(b, occupied, occupied | BlackEnPassantTarget(b));
  else
    Attacks().whiteAttacks = SideAttacks<WHITE>(b, occupied, occupied | WhiteEnPassantTarget(b));
  const u64 enemyAttacks = white ? Attacks().blackAttacks : Attacks().whiteAttacks;
  Attacks().inCheck = (enemyAttacks & SquareBit(king)) != 0;
  if (Attacks().inCheck) return 0;

  // Out of check there is a legal move when the king has a square no enemy
  // piece attacks, or a free pawn or knight can move.
  const u64 own = white ? b.wPieces : b.bPieces;
  const u64 enemyPawns = white ? b.bPawn : b.wPawn;
  const u64 danger = enemyAttacks | (white ? BlackPawnAttacks(enemyPawns) : WhitePawnAttacks(enemyPawns));
  if (!(kingAttacks[king] & ~own & ~danger) && !FreeLeaperMoves(b, white, king, occupied, own)) return 0;
  return BelowMoveLimit(b, white);
}

// Out of check, the captures piece type by piece type, then put in the
// generator's order: origin squares upward, destinations downward, and the
// promotions of one capture as emitted.
int GenerateFormedCaptures(const Board& b, Move* list) {
  list[0] = 0;
  const int side = b.onMove;
  if (side != WHITE && side != BLACK) return 0;
  const bool white = side == WHITE;
  const int king = white ? b.wKingSquare : b.bKingSquare;
  if (king < 0 || king >= NO_SQUARE) return 0;
  const u64 own = white ? b.wPieces : b.bPieces;
  const u64 enemy = white ? b.bPieces : b.wPieces;
  const u64 occupied = own | enemy;
  const u64 pinned = PinnedPieces(b, side, king, occupied, own);
  const int colour = side << 4;

  int count = 0;
  auto add = [&](Move m) {
    if (count < MOVE_LIST_SIZE - 1) list[count++] = m;
  };
  // The destinations of a piece on from that keep a pin.
  auto keepPin = [&](int from, u64 targets) {
    return pinned & SquareBit(from) ? KeepPinLine(king, from, targets) : targets;
  };
  auto addAll = [&](int from, int piece, u64 targets) {
    const Move base = ((Move)from << 16) | ((Move)piece << 11);
    for (; targets; targets &= targets - 1) {
      const int to = FirstSquare(targets);
      add(base | ((Move)to << 5) | (Move)b.mailbox[to]);
    }
  };

  // Pawns, toward each side in turn.
  const u64 pawns = white ? b.wPawn : b.bPawn;
  const int pawn = PAWN | colour;
  const int queen = QUEEN | colour;
  const int promotions[4] = {queen, queen - 1, queen - 5, queen - 2};  // Q, R, N, B
  for (int way = 0; way < 2; way++) {
    // The square steps of the two captures: +9 and +7 for White, -7 and -9 for Black.
    const int step = white ? (way ? 7 : 9) : (way ? -9 : -7);
    u64 targets = white ? (way ? (pawns >> 7) & ~FILE_A : (pawns >> 9) & ~FILE_H)
                        : (way ? (pawns << 9) & ~FILE_A : (pawns << 7) & ~FILE_H);
    for (targets &= enemy; targets; targets &= targets - 1) {
      const int to = FirstSquare(targets);
      const int from = to - step;
      if (!keepPin(from, SquareBit(to))) continue;
      const Move word = ((Move)from << 16) | ((Move)pawn << 11) | ((Move)to << 5) | (Move)b.mailbox[to];
      if (to >= 56 || to < 8) {
        for (int p : promotions) add(word | ((Move)p << SPECIAL_SHIFT));
      } else {
        add(word);
      }
    }
  }
  for (u64 p = white ? b.wKnight : b.bKnight; p; p &= p - 1) {
    const int from = FirstSquare(p);
    addAll(from, KNIGHT | colour, keepPin(from, knightAttacks[from] & enemy));
  }
  for (u64 p = white ? b.wBishop : b.bBishop; p; p &= p - 1) {
    const int from = FirstSquare(p);
    addAll(from, BISHOP | colour, keepPin(from, BishopAttacks(from, occupied) & enemy));
  }
  for (u64 p = white ? b.wRook : b.bRook; p; p &= p - 1) {
    const int from = FirstSquare(p);
    addAll(from, ROOK | colour, keepPin(from, RookAttacks(from, occupied) & enemy));
  }
  for (u64 p = white ? b.wQueen : b.bQueen; p; p &= p - 1) {
    const int from = FirstSquare(p);
    addAll(from, queen, keepPin(from, (BishopAttacks(from, occupied) | RookAttacks(from, occupied)) & enemy));
  }
  {
    const u64 enemyPawns = white ? b.bPawn : b.wPawn;
    const u64 danger = (white ? Attacks().blackAttacks : Attacks().whiteAttacks) |
                       (white ? BlackPawnAttacks(enemyPawns) : WhitePawnAttacks(enemyPawns));
    addAll(king, KING | colour, kingAttacks[king] & enemy & ~danger);
  }

  // Stable insertion by origin upward, then destination downward.
  auto rank = [](Move m) { return (MoveFrom(m) << 6) | (63 - MoveTo(m)); };
  for (int i = 1; i < count; i++) {
    const Move m = list[i];
    const int r = rank(m);
    int j = i;
    for (; j > 0 && rank(list[j - 1]) > r; j--) list[j] = list[j - 1];
    list[j] = m;
  }
  list[count] = 0;
  return count;
}

int GeneratePseudoMoves(const Board& board, Move* list) {
  list[0] = 0;
  int quiet = 0;
  return Generate<false, false>(board, list, quiet);
}

int GenerateMoves(const Board& board, Move* list) {
  Attacks().inCheck = 0;
  list[0] = 0;
  int quiet = 0;
  return Generate<true, false>(board, list, quiet);
}

int GenerateCaptures(const Board& board, Move* list, int& legalCount) {
  Attacks().inCheck = 0;
  list[0] = 0;
  int quiet = 0;
  const int captures = Generate<true, true>(board, list, quiet);
  legalCount = captures + quiet;
  return captures;
}
