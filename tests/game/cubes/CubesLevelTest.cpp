// The number-cube level played whole through the engine with real physics: the bot, acting only
// through the pointer (its first press starts the balls), clears every cube and wins; left alone,
// the level is lost when a cube passes the failure line.

#include <gtest/gtest.h>

#include <string>

#include "enemies/EnemyController.h"
#include "game/AutoPlayer.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {
constexpr float kDt = 1.f / 60.f;
// 150 × 60 frames of 1/60 s make 150 s of play, the limit that ends a run in which the level is
// neither won nor lost.
constexpr int kMaxFrames = 150 * 60;

// Counts lines, not matches: a trace line holding the text twice still adds one.
int Lines(const TestGame& g, const std::string& type, const std::string& text) {
  int n = 0;
  for (const std::string& l : g.TraceLines(type)) n += l.find(text) != std::string::npos;
  return n;
}
int Raises(const TestGame& g, const std::string& event) {
  return Lines(g, "raise", "\"event\":\"" + event + "\"");
}

// Steps one frame at a time, so it stops on the frame that first shows an outcome. At the limit it
// returns without failing, so the caller must check the raises itself.
void RunToOutcome(TestGame& g) {
  for (int frames = 0;
       frames < kMaxFrames && !Raises(g, "onLevelSuccess") && !Raises(g, "onLevelFailed"); ++frames)
    g.Run(1, kDt);
}

// Both lookups are dereferenced unchecked, so the scene must hold an "Enemies" entity with an
// EnemyController.
game::EnemyController& Counter(engine::Scene& s) {
  return *s.Find("Enemies")->GetComponent<game::EnemyController>();
}
}  // namespace

TEST(CubesLevel, TheBotClearsEveryCubeThroughThePointer) {
  TestGame g(RICOCHET_LEVELS_DIR);
  game::InstallAutoPlayer(g.E());
  engine::Scene& s = g.Load("sandbox_cubes.json");
  ASSERT_EQ(s.Name(), "sandbox_cubes");
  // Copied before the run, because the counter has gone down to 0 by the end.
  const int cubes = Counter(s).enemiesCount;
  ASSERT_GE(cubes, 2);
  RunToOutcome(g);
  EXPECT_EQ(Raises(g, "onLevelSuccess"), 1);
  EXPECT_EQ(Raises(g, "onLevelFailed"), 0);
  EXPECT_EQ(Counter(s).enemiesCount, 0);
  EXPECT_TRUE(s.FindAllWithTag("Enemy").empty()) << "no cube is left";
  EXPECT_GE(Raises(g, "onPlankRicochet") + Raises(g, "onBallIncreaseSpeed"), 3)
      << "the bot keeps the balls in play with the plank";
  EXPECT_GE(Raises(g, "onColliderPowerUp"), 1) << "power-ups come into play";
  // 121 frames are just over 2 s, so the confetti and the report are checked that long after the
  // win.
  g.Run(121, kDt);
  EXPECT_NE(s.Find("Confetti"), nullptr);
  EXPECT_EQ(Lines(g, "publisher", R"("RaiseLevelFinishedEvent","args":["1","win")"), 1);
}

TEST(CubesLevel, LeftAloneItIsLostWhenACubePassesTheLine) {
  TestGame g(RICOCHET_LEVELS_DIR);
  engine::Scene& s = g.Load("sandbox_cubes.json");
  RunToOutcome(g);
  EXPECT_EQ(Raises(g, "onLevelFailed"), 1);
  EXPECT_EQ(Raises(g, "onLevelSuccess"), 0);
  EXPECT_GT(Counter(s).enemiesCount, 0);
  EXPECT_GE(Lines(g, "spawn", "\"entity\":\"ExclamationMark\""), 1)
      << "the cube that crossed showed its warning first";
  // 31 frames are just over half a second; the lost level's report is looked for only after that.
  g.Run(31, kDt);
  EXPECT_EQ(Lines(g, "publisher", R"("RaiseLevelFinishedEvent","args":["1","lose")"), 1);
}
