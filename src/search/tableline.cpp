// Lines walked on from the transposition table's stored moves.
#include "search/tableline.h"

#include <cstring>

#include "base/state.h"
#include "board/movegen.h"
#include "moves/makemove.h"
#include "search/hash.h"
#include "search/score.h"

// A walk may run inside the search's thinking report, between the search's
// own generation and its use of the attack maps: the walk keeps a copy of
// them and puts it back when it is done.

// The table's move for the board's position, 0 when it has none. Leaves the
// search's last probed move as it was.
static Move TableMove(const Board& board) {
  Move& hashMove = Searcher().hashMove;
  const Move saved = hashMove;
  hashMove = 0;
  HashProbe(0, board.hashkey, -MATE_SCORE, MATE_SCORE);
  const Move found = hashMove;
  hashMove = saved;
  return found;
}

// The legal move of list (a generated list, ended by 0) that moves as m
// does: the same squares and the same kind. 0 when there is none, so that a
// stored move word is only ever played as the generator made it.
static Move LegalMove(const Move* list, Move m) {
  if (m == 0) return 0;
  for (int i = 0; list[i]; i++)
    if (MoveFrom(list[i]) == MoveFrom(m) && MoveTo(list[i]) == MoveTo(m) && MoveSpecial(list[i]) == MoveSpecial(m))
      return list[i];
  return 0;
}

// Whether the position key stood in the game before the root, back to its
// last capture or pawn move: the position at ply p has the key of record
// p - 1.
static bool StoodInTheGame(const Board& root, u64 key) {
  const ThreadState& thread = Thread();
  const int floor = thread.lastIrreversiblePly > 1 ? thread.lastIrreversiblePly : 1;
  for (int ply = root.gamePly - 1; ply >= floor; ply--)
    if (ply - 1 < GAME_HISTORY_SIZE && thread.gameHistory[ply - 1].hashkey == key) return true;
  return false;
}

// The positions of a walk from the root: a line ends before it reaches one
// of them again.
struct Walk {
  u64 keys[MAX_LINE + 1];
  int count;
};

static bool Repeats(const Board& root, const Walk& walk, u64 key) {
  for (int i = 0; i < walk.count; i++)
    if (walk.keys[i] == key) return true;
  return StoodInTheGame(root, key);
}

void ContinueLineFromTable(const Board& root, const Line& searched, int plies, Line& shown) {
  shown = searched;
  if (searched.count == 0 || searched.count >= plies || searched.count >= MAX_LINE) return;
  if (plies > MAX_LINE) plies = MAX_LINE;
  const AttackMaps maps = Attacks();

  Board board = root;
  Walk walk;
  walk.count = 0;
  walk.keys[walk.count++] = root.hashkey;
  Move list[MOVE_LIST_SIZE];
  bool open = true;
  // The searched part: every move legal, and no repetition at its end (a
  // search line stops at a repetition, scored as a draw).
  for (int i = 0; i < searched.count && open; i++) {
    GenerateMoves(board, list);
    Move m = LegalMove(list, searched.moves[i]);
    if (m == 0) {
      open = false;
      break;
    }
    MakeMove(m, board);
    open = !Repeats(root, walk, board.hashkey);
    walk.keys[walk.count++] = board.hashkey;
  }
  // The table's part.
  while (open && shown.count < plies) {
    if (GenerateMoves(board, list) == 0) break;
    const Move m = LegalMove(list, TableMove(board));
    if (m == 0) break;
    // MakeMove writes the position's castling state into the word it is
    // given: the line keeps the word as generated.
    Move made = m;
    Board next = board;
    MakeMove(made, next);
    if (Repeats(root, walk, next.hashkey)) break;
    shown.moves[shown.count++] = m;
    walk.keys[walk.count++] = next.hashkey;
    board = next;
  }
  Attacks() = maps;
}

int PliesToMate(const Board& start, const Line& line) {
  const AttackMaps maps = Attacks();
  Board board = start;
  int plies = -1;
  for (int ply = 0; ply < MAX_LINE; ply++) {
    Move list[MOVE_LIST_SIZE];
    if (GenerateMoves(board, list) == 0) {
      if (Attacks().inCheck) plies = ply;
      break;
    }
    Move next = LegalMove(list, ply < line.count ? line.moves[ply] : TableMove(board));
    if (next == 0) break;
    MakeMove(next, board);
  }
  Attacks() = maps;
  return plies;
}

void FinishMateLine(const Board& root, bool rootSideMates, Line& line) {
  // The root's side is to move at the end of an even line.
  if (line.count >= MAX_LINE || (line.count % 2 == 0) != rootSideMates) return;
  const AttackMaps maps = Attacks();
  Board board = root;
  Move list[MOVE_LIST_SIZE];
  bool playable = true;
  for (int i = 0; i < line.count && playable; i++) {
    GenerateMoves(board, list);
    Move m = LegalMove(list, line.moves[i]);
    if (m == 0) playable = false;
    else MakeMove(m, board);
  }
  if (playable && GenerateMoves(board, list) > 0) {
    for (int i = 0; list[i]; i++) {
      Move made = list[i];
      Board next = board;
      MakeMove(made, next);
      Move replies[MOVE_LIST_SIZE];
      if (GenerateMoves(next, replies) == 0 && Attacks().inCheck) {
        line.moves[line.count++] = list[i];
        break;
      }
    }
  }
  Attacks() = maps;
}

int MateInMoves(const Board& root, int score, const Line& line) {
  int plies = PliesToMate(root, line);
  if (plies < 0) {
    // The winner moves last: an odd number of plies when the side to move
    // mates, an even one when it is mated.
    plies = line.count;
    if (score > 0 && plies % 2 == 0) plies++;
    if (score < 0 && plies % 2 == 1) plies++;
  }
  return score > 0 ? (plies + 1) / 2 : -(plies / 2);
}
