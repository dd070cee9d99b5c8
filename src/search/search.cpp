// Negamax alpha-beta search with a fail-hard window, depth in tenths of a
// ply, null move, fractional extensions, killer and history ordering.
#include "search/search.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/clock.h"
#include "base/output.h"
#include "base/poll.h"
#include "board/fen.h"
#include "board/hashkeys.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "moves/makemove.h"
#include "moves/movetext.h"
#include "search/hash.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/report.h"

static const int NULL_MOVE_MIN_DEPTH = 29;
static const int NULL_MOVE_REDUCTION = 30;
static const int NULL_MOVE_MIN_PIECES = 10;
static const int CAPTURE_EXTENSION = 6;
static const int CHECK_EXTENSION = 7;
static const int SINGLE_REPLY_EXTENSION = 8;
static const int MAX_EXTENSION = 9;
static const uint32_t HISTORY_LIMIT = 4222333;
// The root's move count stands for "no single-reply extension" and, as the
// best index, for "no move raised alpha".
static const int ROOT_MOVE_COUNT = 299;

void ClearHistoryAndKillers() {
  memset(Searcher().history, 0, sizeof(Searcher().history));
  memset(Searcher().killerMove, 0, sizeof(Searcher().killerMove));
  Searcher().killerPly = 0;
}

void AgeHistoryAndKillers() {
  for (auto& row : Searcher().history)
    for (auto& counter : row) counter >>= 11;
  memset(Searcher().killerMove, 0, sizeof(Searcher().killerMove));
  Searcher().killerPly = 0;
}

static void RescaleHistory() {
  for (auto& row : Searcher().history)
    for (auto& counter : row) counter >>= 8;
}

// Half-moves without capture or pawn move after which a position below the
// root is a draw (unless the side to move is mated).
static const int FIFTY_MOVE_PLIES = 100;

static bool ResetsFiftyMoveCount(Move m) { return MoveCaptured(m) || (MovePiece(m) & 15) == PAWN; }

// Whether the position stood before in the game or on the search path, and
// the half-moves since the last capture or pawn move (fiftyCount). The
// record is read back to that move only: no earlier position can recur.
// Past the record's end its moves are not known: the scan covers the
// record, and fiftyCount stays 0.
static bool IsRepetition(const Board& board, int& fiftyCount) {
  const int ply = board.gamePly;
  const int floor = Thread().lastIrreversiblePly > 0 ? Thread().lastIrreversiblePly : 0;
  fiftyCount = 0;
  if (ply > GAME_HISTORY_SIZE) {
    const int lowest = floor > 0 ? floor - 1 : 0;  // the record of the position at ply floor
    for (int i = GAME_HISTORY_SIZE - 1; i >= lowest; i--)
      if (Thread().gameHistory[i].hashkey == board.hashkey) return true;
    return false;
  }
  // Move i leads from the position of record i - 1 to that of record i.
  int i = ply - 1;
  for (; i >= floor; i--) {
    if (ResetsFiftyMoveCount(Thread().gameHistory[i].move)) {
      fiftyCount = ply - i - 1;
      return false;
    }
    if (i >= 1 && Thread().gameHistory[i - 1].hashkey == board.hashkey) return true;
  }
  fiftyCount = ply - Thread().lastIrreversiblePly;
  return false;
}

// Whether the side to move is mated: in check with no legal move.
__attribute__((noinline)) static bool IsMated(const Board& board) {
  Move list[MOVE_LIST_SIZE];
  return GenerateMoves(board, list) == 0 && Attacks().inCheck;
}

static bool NullMoveAllowed(const Board& board, int depth, bool root, int nullFlag, int nodeInCheck) {
  if (depth < NULL_MOVE_MIN_DEPTH || root || nullFlag || nodeInCheck) return false;
  if (PopCount(board.wPieces | board.bPieces) < NULL_MOVE_MIN_PIECES) return false;
  if (board.wKingSquare == NO_SQUARE || board.bKingSquare == NO_SQUARE) return false;
  // A pawn next to a king can be the start of a mate the null move hides.
  if (kingAttacks[board.wKingSquare] & board.bPawn) return false;
  if (kingAttacks[board.bKingSquare] & board.wPawn) return false;
  return true;
}

static void AddHistory(Move m, int depth, const char* overflowFormat) {
  uint32_t& counter = Searcher().history[MoveFrom(m)][MoveTo(m)];
  counter += (uint32_t)(depth * depth / 64);
  if (counter > HISTORY_LIMIT) {
    printf(overflowFormat, (int)Thread().nodes);
    RescaleHistory();
  }
}

// Steps 1 and 2 of a node below the root: one earlier occurrence of the
// position scores as a draw, and so does a fifty-move count of 100
// half-moves unless the side to move is mated (the search below finds the
// mate); else a usable table score. HASH_MISS when neither ends the node.
static inline int ScoreBeforeMoves(Board& board, int depth, int alpha, int beta) {
  int fiftyCount;
  if (IsRepetition(board, fiftyCount) || (fiftyCount >= FIFTY_MOVE_PLIES && !IsMated(board))) return DRAW_SCORE;
  return HashProbe(depth, board.hashkey, alpha, beta);
}

// A node below the root whose depth is used up (3 tenths or less): the
// repetition and table steps of Search, then the captures. Such leaves are
// most of the tree; the search enters them here without the move loop's
// frame.
static inline int SearchLeaf(Board& board, int depth, int alpha, int beta, Line& line) {
  if (Searcher().killerPly > Searcher().selDepth) Searcher().selDepth = Searcher().killerPly;
  line.count = 0;
  const int r = ScoreBeforeMoves(board, depth, alpha, beta);
  return r != HASH_MISS ? r : Quiesce(board, depth, alpha, beta);
}

// Search or, for a leaf below the root, SearchLeaf.
static inline int SearchChild(Board& board, int depth, int alpha, int beta, int nullFlag, Line& line) {
  if (depth <= 3 && depth < Searcher().rootDepth) return SearchLeaf(board, depth, alpha, beta, line);
  return Search(board, depth, alpha, beta, nullFlag, line);
}

int Search(Board& board, int depth, int alpha, int beta, int nullFlag, Line& line) {
  const bool root = depth >= Searcher().rootDepth;
  if (Searcher().killerPly > Searcher().selDepth) Searcher().selDepth = Searcher().killerPly;

  // Steps 1-2. Repetition and transposition table; the root position itself
  // is always searched, its probe only learns the stored move.
  int hashf = HASH_UPPER;
  if (!root) {
    const int r = ScoreBeforeMoves(board, depth, alpha, beta);
    if (r != HASH_MISS) {
      line.count = 0;
      return r;
    }
  } else if (HashProbe(depth, board.hashkey, alpha, beta) != HASH_MISS) {
    line.count = 0;
  }

  // The stored move, when it is a move of this position, is searched
  // first: its table entry can be on its way while the moves are generated.
  if (depth > 3 && !root && Searcher().hashMove) HashPrefetch(KeyAfterMove(board, Searcher().hashMove));

  // Step 3. Depth used up: resolve the captures.
  if (depth <= 3) {
    line.count = 0;
    return Quiesce(board, depth, alpha, beta);
  }

  // Step 4. Moves: generated and ordered below the root; the root keeps the
  // think driver's list and its order.
  Move list[MOVE_LIST_SIZE];
  int keys[MOVE_LIST_SIZE];
  int n;
  int nodeInCheck;
  if (root) {
    memcpy(list, Searcher().rootMoves, 255 * sizeof(Move));
    list[255] = 0;
    n = ROOT_MOVE_COUNT;
    nodeInCheck = Searcher().rootInCheck;
  } else {
    n = GenerateMoves(board, list);
    nodeInCheck = Attacks().inCheck;
    // The probe above has set hashMove for this position. The moves are
    // brought into order one at a time as the loop reaches them: most nodes
    // end after the first few.
    ScoreMoves(list, n, keys);
  }

  // Step 5-6. No legal move: mated (scored by distance from the root) or
  // stalemate.
  int best = n;
  if (list[0] == 0) {
    line.count = 0;
    int king = board.onMove == WHITE ? board.wKingSquare : board.bKingSquare;
    u64 enemy = board.onMove == WHITE ? Attacks().blackAttacks : Attacks().whiteAttacks;
    int score = (king != NO_SQUARE && (enemy & setMask[king])) ? Searcher().rootDepth - depth + MATED_SCORE : DRAW_SCORE;
    return score > alpha ? score : alpha;
  }

  Line local;
  local.count = 0;

  // The first move is brought into place now, so that its table entry can
  // be on its way during the null move search (the stored move's entry is
  // on its way already).
  if (!root) {
    SelectMove(list, keys, n, 0);
    if (list[0] != Searcher().hashMove) HashPrefetch(KeyAfterMove(board, list[0]));
  }

  // Step 7. Null move: let the opponent move twice; if that still fails to
  // reach beta, this node is good enough to cut.
  if (NullMoveAllowed(board, depth, root, nullFlag, nodeInCheck)) {
    int savedCastle = board.castleStat;
    u64 savedKey = board.hashkey;
    int savedOnMove = board.onMove;
    board.hashkey ^= sideKey;
    if (board.castleStat & EP_FLAG) board.hashkey ^= epKeys[(board.castleStat >> 4) & 7];
    board.castleStat &= 15;
    board.onMove = 1 - board.onMove;
    HashPrefetch(board.hashkey);
    int v = -SearchChild(board, depth - NULL_MOVE_REDUCTION, -beta, -beta + 1, 1, local);
    board.castleStat = savedCastle;
    board.hashkey = savedKey;
    board.onMove = savedOnMove;
    if (v >= beta) return beta;
  }

  // Step 8. The moves. aheadKey is the key whose table entry was asked for
  // while the previous move was searched (0 for none).
  u64 aheadKey = 0;
  for (int i = 0; list[i]; i++) {
    // A stopped search enters no further node, so a node limit holds exactly.
    if (Thread().endSearch == STOP_NOW) return alpha;
    // The next move is brought into place now, so that its table entry can
    // be on its way while this move is searched.
    const u64 requested = aheadKey;
    aheadKey = 0;
    if (!root && list[i + 1]) {
      SelectMove(list, keys, n, i + 1);
      aheadKey = KeyAfterMove(board, list[i + 1]);
      HashPrefetch(aheadKey);
    }
    const Move m = list[i];
    if (root) Searcher().rootMoveIndex = i;
    if (root) ReportRootMove(m, i + 1);
    u64 savedKey = board.hashkey;
    MakeMove(list[i], board);
    if (board.hashkey != requested) HashPrefetch(board.hashkey);
    CountNode();
    if (Thread().searchError) {
      printf("Search ErrorS tracing back to depth %d.\n", depth);
      DumpSearchError(board, m);
      return 0;
    }

    // Captures, check evasions and forced replies are extended; a ply
    // always costs at least one tenth.
    int e = 0;
    if (MoveCaptured(m)) e += CAPTURE_EXTENSION;
    if (nodeInCheck) e += CHECK_EXTENSION;
    if (n == 1) e += SINGLE_REPLY_EXTENSION;
    if (e >= 10) e = MAX_EXTENSION;

    int savedPly = Searcher().killerPly;
    if (Searcher().killerPly < MAX_KILLER_PLY - 1) Searcher().killerPly++;
    int v = -SearchChild(board, depth - 10 + e, -beta, -alpha, 0, local);
    Searcher().killerPly = savedPly;

    UnmakeMove(list[i], board);
    if (board.hashkey != savedKey) {
      printf("Hashing problem: was %" PRIX64 " now %" PRIX64 "\n", savedKey, board.hashkey);
      DisplayBoard(board, 0);
      DisplayBoard(board, 0);
      PrintMove(OUT_CONSOLE | OUT_LOG, m);
      Output(OUT_CONSOLE | OUT_LOG, "\n");
    }
    if (Thread().searchError) {
      printf("Search ErrorT tracing back to depth %d.\n", depth);
      DumpSearchError(board, m);
      return 0;
    }

    if (v >= beta) {
      HashStore(board.hashkey, depth, beta, HASH_LOWER, list, i);
      Searcher().killerMove[Searcher().killerPly] = m;
      AddHistory(m, depth, "History overflow: n=%d\n");
      return beta;
    }

    if (v > alpha) {
      line.moves[0] = m;
      int count = local.count < MAX_LINE - 1 ? local.count : MAX_LINE - 1;
      memcpy(line.moves + 1, local.moves, (size_t)count * sizeof(Move));
      line.count = count + 1;
      alpha = v;
      hashf = HASH_EXACT;
      best = i;
      if (root && Thread().endSearch < STOP_NOW) {
        Searcher().bestRoot = i;
        Searcher().bestRootScore = v;
        Searcher().bestRootLine = line;
        Searcher().bestRootFound = 1;
        double t = ElapsedSince(Thread().searchStartTime);
        ReportThinking(THINKING_NEW_BEST, Searcher().rootDepth / 10, t, v, line, board);
        if (Searcher().helperIndex == 0 && t <= comptime) {
          Searcher().solutionLine = line;
          Searcher().solutionTime = t;
          Searcher().solutionNodes = Thread().nodes;
          Searcher().solutionDepth = Searcher().rootDepth / 10;
        }
      }
    }

    // Stop test: STOP_NOW stops every node; STOP_SOFT and STOP_FIRM end
    // the root's move loop from the second iteration on.
    if (Thread().endSearch == STOP_NOW) return alpha;
    if ((Thread().endSearch == STOP_SOFT || Thread().endSearch == STOP_FIRM) && Thread().inSearch > 1 && root) return alpha;

    if (i == 251) {
      printf("Error: more than 250 moves\n");
      return alpha;
    }
  }

  // Step 9. Store the result; the best move becomes the killer and earns
  // history.
  if (best > 200 && depth == 10 && Searcher().rootDepth == 10) {
    printf("in Spot J2; depth %d  alpha %d  beta %d  hashf %d  best %d:\n", depth, alpha, beta, hashf, best);
    printf("inSearch=%d endSearch=%d inPonder=%d\n", Thread().inSearch, Thread().endSearch, Thread().inPonder);
    int movenum = 0;
    while (list[movenum]) movenum++;
    printf("ErrorJ: best=%d movenum=%d\n", best, movenum);
    DisplayBoard(board, 1);
    PrintMoveList(list);
  }
  static const Move noMove[1] = {0};
  const Move* bestList = best < MOVE_LIST_SIZE ? list : noMove;
  int bestIndex = best < MOVE_LIST_SIZE ? best : 0;
  HashStore(board.hashkey, depth, alpha, hashf, bestList, bestIndex);
  Searcher().killerMove[Searcher().killerPly] = bestList[bestIndex];
  if (best < 200) AddHistory(bestList[bestIndex], depth, "hist2 overflow n=%d\n");
  return alpha;
}
