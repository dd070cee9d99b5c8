// Playing levels: a weaker opponent on an Elo scale. A level is the same
// search under a node budget that falls with the level, searching several
// best root moves and choosing among them with a chance of a worse move
// that grows as the level falls. Uses the base, board and search layers.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/searcher.h"

// The level range. LEVEL_ELO_MAX is the engine's measured full strength on
// the scale the levels were calibrated on (Stockfish 15.1's UCI_Elo, at
// 10 s + 0.1 s a game, one thread); a level at or above it is full strength.
constexpr int LEVEL_ELO_MIN = 800;
constexpr int LEVEL_ELO_MAX = 1790;

// What a level does: the nodes after which no further iteration starts
// (an iteration under way may finish, up to LEVEL_NODES_HARD times the
// budget), the best root moves it searches, and how far a worse move's
// score may fall behind the best one's and still be chosen: a move
// `spread` centipawns worse is chosen e (2.718) times less often than the
// best, and none more than `reach` centipawns worse.
struct LevelParameters {
  uint64_t nodes;
  int lines;
  int spread;
  int reach;
};
constexpr uint64_t LEVEL_NODES_HARD = 4;
LevelParameters LevelParametersFor(int elo);

// The line (0 for the best) a level chooses among count lines whose scores
// (side to move's view, best first) are given. A mate the search found is
// always played; a line that gets mated is never chosen instead of one that
// does not. The random draw depends on the seed (0: one drawn once per run
// from the clock), the position's key and the game's half-move only, so a
// game with the same seed replays move for move.
int ChooseLevelLine(int elo, uint32_t seed, const int* scores, int count, u64 positionKey, int gamePly);

// A level's search on the main thread. StartLevelSearch begins a play
// search at elo (0 for full strength, which it leaves alone) whose choice
// draws with the seed (see ChooseLevelLine): the search
// shows the `lines` lines asked for and searches as many as the level
// needs, which it returns. After each whole iteration k the search hands
// LevelIterationEnded the scores and lines of its best lines (best first):
// they are kept for the choice, and the answer is true when the level's
// node budget is spent and no further iteration is to start.
int StartLevelSearch(int elo, uint32_t seed, int lines);
bool LevelIterationEnded(int k, int lines, const int* scores, const Line* bestLines);
// The level's move among the lines kept, with its score, line and the
// iteration it comes from; false when no iteration was kept.
bool ChooseLevelMove(int elo, u64 positionKey, int gamePly, Move& move, int& score, Line& line, int& depth);
