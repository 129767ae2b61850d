// The game's twelve levels, each played through the engine with real physics: the bot, acting
// only through the pointer, wins each within its budget (the budgets are the ones docs/levels.md
// lists), and a player who taps to start and then does nothing loses each.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/AutoPlayer.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {
constexpr float kDt = 1.f / 60.f;

struct LevelCase {
  int index;
  double budget;  // game seconds from the first frame to the win
};
// Test output names the case, not its bytes.
void PrintTo(const LevelCase& c, std::ostream* os) {
  *os << "scene " << c.index << ", won within " << c.budget << " s";
}

// Game time of the first raise of `event`, or a negative number when there is none.
double FirstRaise(const TestGame& g, const std::string& event) {
  for (const std::string& l : g.TraceLines("raise"))
    if (l.find("\"event\":\"" + event + "\"") != std::string::npos)
      return std::stod(l.substr(5, l.find(',') - 5));
  return -1;
}

// Runs until the level has an outcome or `seconds` have passed.
void RunToOutcome(TestGame& g, double seconds) {
  for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
    g.Run(1, kDt);
    if (f % 30 == 0 &&
        (FirstRaise(g, "onLevelSuccess") >= 0 || FirstRaise(g, "onLevelFailed") >= 0))
      return;
  }
}

// Loads the level, taps to start it and lifts the finger: from then on nobody plays.
engine::Scene& TapAndLeave(TestGame& g, int index) {
  engine::Scene& s = g.LoadIndex(index);
  g.Run(2, kDt);
  g.E().GetInput().QueueDown({540, 400});
  g.Run(1, kDt);
  g.E().GetInput().QueueUp();
  return s;
}

class Level : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Level, TheBotWinsItWithinItsBudget) {
  TestGame g(RICOCHET_LEVELS_DIR);
  game::InstallAutoPlayer(g.E());
  engine::Scene& s = g.LoadIndex(GetParam().index);
  RunToOutcome(g, GetParam().budget + 1);
  EXPECT_EQ(FirstRaise(g, "onLevelFailed"), -1) << s.Name();
  double won = FirstRaise(g, "onLevelSuccess");
  EXPECT_GE(won, 0) << s.Name() << " not won";
  EXPECT_LE(won, GetParam().budget) << s.Name();
}

TEST_P(Level, LeftAloneAfterTheTapItIsLost) {
  TestGame g(RICOCHET_LEVELS_DIR);
  engine::Scene& s = TapAndLeave(g, GetParam().index);
  RunToOutcome(g, 240);
  EXPECT_GE(FirstRaise(g, "onLevelFailed"), 0) << s.Name();
  EXPECT_EQ(FirstRaise(g, "onLevelSuccess"), -1) << s.Name();
}

// The first level teaches: the ball waits in front of a walker, so that the run it starts on at
// the tap meets one before it first comes back to the plank.
TEST(FirstLevel, TheBallsFirstRunMeetsAWalker) {
  TestGame g(RICOCHET_LEVELS_DIR);
  TapAndLeave(g, 1);
  RunToOutcome(g, 8);
  const double hit = FirstRaise(g, "onAddScore"), plank = FirstRaise(g, "onPlankRicochet");
  ASSERT_GE(plank, 0);
  EXPECT_GE(hit, 0);
  EXPECT_LT(hit, plank);
}

// The budgets of docs/levels.md: the bot's winning time with some room.
INSTANTIATE_TEST_SUITE_P(Levels, Level,
                         ::testing::Values(LevelCase{1, 30}, LevelCase{2, 120}, LevelCase{3, 40},
                                           LevelCase{4, 65}, LevelCase{5, 35}, LevelCase{6, 75},
                                           LevelCase{7, 35}, LevelCase{8, 50}, LevelCase{9, 55},
                                           LevelCase{10, 45}, LevelCase{11, 90}, LevelCase{12, 80}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                           return "Level" + std::to_string(info.param.index);
                         });

}  // namespace
