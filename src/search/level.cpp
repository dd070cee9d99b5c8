// Playing levels: the table from Elo to the level's node budget and choice,
// and the seeded choice among the best root moves.
#include "search/level.h"

#include <cmath>
#include <cstdint>

#include "base/clock.h"
#include "base/state.h"
#include "search/score.h"

// The levels' anchors, weakest first: between two of them the node budget
// goes geometrically and the spread and reach in a straight line. Each root
// move searched costs its share of the budget, so the budget covers all
// LEVEL_LINES of them. Calibrated against Stockfish 15.1's levels (above
// 1350) and against the level 200 points higher (below); see doc/levels.md.
struct LevelAnchor {
  int elo;
  uint64_t nodes;
  int spread;
  int reach;
};
static const LevelAnchor LEVEL_ANCHORS[] = {
    {800, 1150, 62, 350},   {1000, 3000, 49, 300},   {1200, 6500, 39, 250},
    {1400, 14000, 29, 200}, {1600, 100000, 10, 60}, {LEVEL_ELO_MAX, 300000, 4, 30},
};
static const int LEVEL_LINES = 4;

LevelParameters LevelParametersFor(int elo) {
  const int last = (int)(sizeof LEVEL_ANCHORS / sizeof LEVEL_ANCHORS[0]) - 1;
  if (elo <= LEVEL_ANCHORS[0].elo) return {LEVEL_ANCHORS[0].nodes, LEVEL_LINES, LEVEL_ANCHORS[0].spread, LEVEL_ANCHORS[0].reach};
  if (elo >= LEVEL_ANCHORS[last].elo)
    return {LEVEL_ANCHORS[last].nodes, LEVEL_LINES, LEVEL_ANCHORS[last].spread, LEVEL_ANCHORS[last].reach};
  int i = 0;
  while (LEVEL_ANCHORS[i + 1].elo <= elo) i++;
  const LevelAnchor& low = LEVEL_ANCHORS[i];
  const LevelAnchor& high = LEVEL_ANCHORS[i + 1];
  const double t = (double)(elo - low.elo) / (double)(high.elo - low.elo);
  LevelParameters level;
  level.nodes = (uint64_t)std::llround((double)low.nodes * std::pow((double)high.nodes / (double)low.nodes, t));
  level.lines = LEVEL_LINES;
  level.spread = (int)std::lround(low.spread + t * (high.spread - low.spread));
  level.reach = (int)std::lround(low.reach + t * (high.reach - low.reach));
  return level;
}

// A 64-bit mix of the word (splitmix64's finaliser).
static uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The seed in force: the setting, or one drawn from the clock (and where
// the program sits in memory) the first time it is needed.
static uint64_t SeedInForce(uint32_t seed) {
  if (seed != 0) return seed;
  static uint64_t drawn = 0;
  if (drawn == 0) {
    int local = 0;
    drawn = Mix((uint64_t)(ReadClock() * 1e6) ^ ((uint64_t)(uintptr_t)&local << 16)) | 1;
  }
  return drawn;
}

int ChooseLevelLine(int elo, uint32_t seed, const int* scores, int count, u64 positionKey, int gamePly) {
  if (count <= 1 || IsMatingScore(scores[0])) return 0;
  const LevelParameters level = LevelParametersFor(elo);
  double weights[64];
  if (count > 64) count = 64;
  double total = 0;
  for (int i = 0; i < count; i++) {
    const int loss = scores[0] - scores[i];
    const int mated = IsMatedScore(scores[i]) && !IsMatedScore(scores[0]);
    weights[i] = mated || loss > level.reach ? 0 : std::exp(-(double)loss / level.spread);
    total += weights[i];
  }
  const uint64_t draw = Mix(SeedInForce(seed) ^ Mix(positionKey ^ ((uint64_t)(uint32_t)gamePly << 32)));
  double point = (double)(draw >> 11) * (1.0 / 9007199254740992.0) * total;  // uniform in [0, total)
  for (int i = 0; i < count; i++) {
    if (point < weights[i]) return i;
    point -= weights[i];
  }
  return 0;
}

// The lines of the last whole iteration of a search at a playing level,
// best first, that the level chooses from.
struct LevelLines {
  int count;
  int depth;
  Move moves[MAX_MULTI_PV];
  int scores[MAX_MULTI_PV];
  Line lines[MAX_MULTI_PV];
};
static PER_THREAD constinit LevelLines levelLines = {};
// The parameters of the level being searched, and the seed of its choice.
static PER_THREAD constinit LevelParameters levelInForce = {};
static PER_THREAD constinit uint32_t levelSeedInForce = 0;

bool LevelIterationEnded(int k, int lines, const int* scores, const Line* bestLines) {
  LevelLines& kept = ThisThread(levelLines);
  const SearchState& searcher = Searcher();
  kept.count = lines < searcher.rootMoveCount ? lines : searcher.rootMoveCount;
  kept.depth = k;
  for (int p = 0; p < kept.count; p++) {
    kept.moves[p] = searcher.rootMoves[p];
    kept.scores[p] = scores[p];
    kept.lines[p] = bestLines[p];
  }
  // No iteration starts past the level's budget; one under way stops at
  // LEVEL_NODES_HARD times the budget, and the first one never.
  const LevelParameters& level = ThisThread(levelInForce);
  if (Thread().nodes >= level.nodes) return true;
  uint64_t& nodeLimit = Searcher().nodeLimit;
  if (k == 1 && nodeLimit / LEVEL_NODES_HARD > level.nodes) nodeLimit = level.nodes * LEVEL_NODES_HARD;
  return false;
}

int StartLevelSearch(int elo, uint32_t seed, int lines) {
  ThisThread(levelLines).count = 0;
  if (elo <= 0) return lines;
  ThisThread(levelInForce) = LevelParametersFor(elo);
  ThisThread(levelSeedInForce) = seed;
  Searcher().reportedLines = lines;
  return lines < ThisThread(levelInForce).lines ? ThisThread(levelInForce).lines : lines;
}

bool ChooseLevelMove(int elo, u64 positionKey, int gamePly, Move& move, int& score, Line& line, int& depth) {
  const LevelLines& kept = ThisThread(levelLines);
  if (kept.count == 0) return false;
  const int p = ChooseLevelLine(elo, ThisThread(levelSeedInForce), kept.scores, kept.count, positionKey, gamePly);
  move = kept.moves[p];
  score = kept.scores[p];
  line = kept.lines[p];
  depth = kept.depth;
  return true;
}
