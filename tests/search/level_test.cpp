// Playing levels: the table from Elo to a level's budget and choice, the
// seeded choice among the best lines, and a level's search.
#include <algorithm>
#include <string>
#include <vector>

#include "moves/movetext.h"
#include "search/level.h"
#include "search_fixture.h"

namespace {

// The level's seed the cases below draw with and play at.
uint32_t seedInTest = 0;

// How often the level chooses each of the lines, over many positions.
std::vector<int> Choices(int elo, const std::vector<int>& scores, int positions = 4000) {
  std::vector<int> counts(scores.size(), 0);
  for (int i = 0; i < positions; i++)
    counts[ChooseLevelLine(elo, seedInTest, scores.data(), (int)scores.size(), 0x9E3779B97F4A7C15ull * (u64)(i + 1), 20)]++;
  return counts;
}

struct SeedSetting {
  uint32_t saved = seedInTest;
  explicit SeedSetting(uint32_t seed) { seedInTest = seed; }
  ~SeedSetting() { seedInTest = saved; }
};

}  // namespace

// The budget grows and the chance of a worse move shrinks as the level
// rises, up to the full strength where the limit ends.
TEST(Level, ParametersStrengthenWithTheLevel) {
  LevelParameters before = LevelParametersFor(LEVEL_ELO_MIN);
  EXPECT_GT(before.nodes, 0u);
  for (int elo = LEVEL_ELO_MIN + 50; elo <= LEVEL_ELO_MAX; elo += 50) {
    LevelParameters level = LevelParametersFor(elo);
    EXPECT_GE(level.nodes, before.nodes) << elo;
    EXPECT_LE(level.spread, before.spread) << elo;
    EXPECT_LE(level.reach, before.reach) << elo;
    EXPECT_GT(level.spread, 0) << elo;
    EXPECT_GE(level.lines, 2) << elo;
    before = level;
  }
  EXPECT_GT(LevelParametersFor(LEVEL_ELO_MAX).nodes, 100 * LevelParametersFor(LEVEL_ELO_MIN).nodes);
}

TEST(Level, ChoiceFollowsTheScoresAndTheLevel) {
  SeedSetting seed(7);
  struct Case {
    int elo;
    std::vector<int> scores;
    int leastBest, mostBest;  // per mille of the choices that take the best line
    int never;                // a line never chosen, -1 for none
  };
  const std::vector<Case> cases = {
      // Close scores: the weakest level often plays a worse move, the
      // strongest rarely.
      {LEVEL_ELO_MIN, {20, 0, -20, -40}, 250, 600, -1},
      {LEVEL_ELO_MAX - 1, {20, 0, -20, -40}, 800, 1000, -1},
      // A move far beyond the level's reach, or one that gets mated while
      // another does not, is never chosen.
      {LEVEL_ELO_MIN, {0, -10, -2000}, 0, 1000, 2},
      {LEVEL_ELO_MIN, {-500, -550, -32000}, 0, 1000, 2},
      // A mate the search found is always played.
      {LEVEL_ELO_MIN, {32695, 30, 20, 10}, 1000, 1000, -1},
      // A mated side still chooses among its lines.
      {LEVEL_ELO_MIN, {-32690, -32695}, 0, 999, -1},
  };
  for (const Case& c : cases) {
    std::vector<int> counts = Choices(c.elo, c.scores);
    int perMille = counts[0] * 1000 / 4000;
    EXPECT_GE(perMille, c.leastBest) << "elo " << c.elo << ", first score " << c.scores[0];
    EXPECT_LE(perMille, c.mostBest) << "elo " << c.elo << ", first score " << c.scores[0];
    if (c.never >= 0) {
      EXPECT_EQ(counts[c.never], 0) << "elo " << c.elo << ", first score " << c.scores[0];
    }
  }
  // Weaker levels choose worse moves more often.
  const std::vector<int> spread = {0, -30, -60, -90};
  EXPECT_LT(Choices(1000, spread)[0], Choices(1600, spread)[0]);
  EXPECT_LT(Choices(1600, spread)[0], Choices(2200, spread)[0]);
}

// The draw depends on the seed, the position and the half-move alone: the
// same three choose the same line, another seed chooses otherwise.
TEST(Level, TheSeedFixesTheChoices) {
  const int scores[4] = {0, -5, -10, -15};
  std::vector<int> runs[3];
  const uint32_t seeds[3] = {11, 11, 12};
  for (int run = 0; run < 3; run++) {
    SeedSetting seed(seeds[run]);
    for (u64 key = 1; key <= 64; key++) runs[run].push_back(ChooseLevelLine(LEVEL_ELO_MIN, seedInTest, scores, 4, key * 977, 30));
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_NE(runs[0], runs[2]);
}

namespace {

struct LevelSearchTest : SearchFixture {
  static SearchResult result;
  static void TakeResult(const SearchResult& r) { result = r; }
  static void Play(int elo, uint64_t nodes = 0, int depth = 0, int lines = 1) {
    result = {};
    SearchLimits limits = {};
    limits.mode = THINK_PLAY;
    limits.infinite = 1;
    limits.elo = elo;
    limits.levelSeed = seedInTest;
    limits.nodes = nodes;
    limits.depth = depth;
    limits.multiPV = lines;
    limits.onResult = TakeResult;
    CaptureOutput([&] { SearchPosition(limits); });
  }
  static std::string Text(Move m) {
    char text[8];
    MoveToText(m, text);
    return text;
  }
};
SearchResult LevelSearchTest::result;

}  // namespace

// The weakest level takes a mate in one whatever the seed, and at every
// level a search stays inside its budget (the node limit of "go nodes" too);
// only its first iteration is never cut short.
TEST_F(LevelSearchTest, MateInOneAndTheNodeBudgetAtEveryLevel) {
  for (uint32_t s = 1; s <= 12; s++) {
    SeedSetting seed(s);
    SetRoot("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
    Play(LEVEL_ELO_MIN);
    EXPECT_EQ(Text(result.move), "a1a8") << "seed " << s;
  }
  SeedSetting seed(3);
  const char* const italian = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
  SetRoot(italian);
  Play(0, 0, 1, LevelParametersFor(LEVEL_ELO_MIN).lines);
  const uint64_t firstIteration = Thread().nodes;
  for (int elo = LEVEL_ELO_MIN; elo < LEVEL_ELO_MAX; elo += 200) {
    ClearSearchMemory();
    SetRoot(italian);
    Play(elo);
    const LevelParameters level = LevelParametersFor(elo);
    EXPECT_NE(result.move, 0u) << elo;
    EXPECT_LE(Thread().nodes, std::max(firstIteration, LEVEL_NODES_HARD * level.nodes + 1)) << elo;
    SetRoot("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    Play(elo, 300);
    EXPECT_NE(result.move, 0u) << elo;
    EXPECT_LE(Thread().nodes, 300u) << elo;
  }
}
