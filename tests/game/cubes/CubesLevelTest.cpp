// The number-cube levels played whole through the engine with real physics: the bot, acting only
// through the pointer (its first press starts the balls), clears every cube and wins; tapped to
// start and left alone, the level is lost when a cube passes the failure line; not tapped, every
// cube level of the game waits, with nothing thrown and nothing decided, until the tap.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cubes/ThrownCube.h"
#include "enemies/EnemyController.h"
#include "game/AutoPlayer.h"
#include "platform/core/Engine.h"
#include "player/Ball2048.h"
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

game::EnemyController& Counter(engine::Scene& s) {
  return *s.Find("Enemies")->GetComponent<game::EnemyController>();
}

// A tap on the tap-to-start overlay, as a player gives it.
void Tap(TestGame& g) {
  g.E().GetInput().QueueDown({540, 400});
  g.Run(1, kDt);
  g.E().GetInput().QueueUp();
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

TEST(CubesLevel, LeftAloneAfterTheTapItIsLostWhenACubePassesTheLine) {
  TestGame g(RICOCHET_LEVELS_DIR);
  engine::Scene& s = g.Load("sandbox_cubes.json");
  g.Run(1, kDt);
  Tap(g);
  RunToOutcome(g);
  EXPECT_EQ(Raises(g, "onLevelFailed"), 1);
  EXPECT_EQ(Raises(g, "onLevelSuccess"), 0);
  EXPECT_GT(Counter(s).enemiesCount, 0);
  EXPECT_GE(Lines(g, "spawn", "\"entity\":\"ExclamationMark\""), 1)
      << "the cube that crossed showed its warning first";
  g.Run(31, kDt);
  EXPECT_EQ(Lines(g, "publisher", R"("RaiseLevelFinishedEvent","args":["1","lose")"), 1);
}

TEST(CubesLevel, EveryCubeLevelWaitsAtTapToStartUntilTheTap) {
  // The levels of the scene list that throw cubes: 20 s at the overlay throw nothing, hit no
  // ball, raise nothing and call no publisher; the first throw comes its delay after the tap.
  TestGame list(RICOCHET_LEVELS_DIR);
  ASSERT_EQ(list.E().LoadSceneList(), "");
  int cubeLevels = 0;
  for (int index = 0; index < static_cast<int>(list.E().Scenes().size()); ++index) {
    TestGame g(RICOCHET_LEVELS_DIR);
    engine::Scene& s = g.LoadIndex(index);
    const std::vector<game::ThrownCube*> cubes = s.FindObjectsOfType<game::ThrownCube>();
    if (cubes.empty()) continue;
    ++cubeLevels;
    g.Run(1, kDt);
    std::vector<std::pair<engine::Entity*, engine::Vec3>> placed;
    for (game::ThrownCube* cube : cubes)
      placed.emplace_back(&cube->GetEntity(), cube->GetEntity().Position());
    for (game::Ball2048* ball : s.FindObjectsOfType<game::Ball2048>())
      placed.emplace_back(&ball->GetEntity(), ball->GetEntity().Position());
    const size_t raises = g.TraceLines("raise").size();

    g.Run(20 * 60, kDt);
    for (const game::ThrownCube* cube : cubes)
      EXPECT_FALSE(cube->startRotation || cube->cellsCollided)
          << s.Name() << ": " << cube->GetEntity().Name() << " was thrown";
    for (const auto& [entity, at] : placed)
      EXPECT_EQ(entity->Position(), at) << s.Name() << ": " << entity->Name() << " moved";
    EXPECT_EQ(g.TraceLines("raise").size(), raises) << s.Name() << ": something was raised";
    EXPECT_TRUE(g.TraceLines("publisher").empty()) << s.Name();

    Tap(g);
    const double tapped = g.E().Time();
    float first = cubes.front()->throwDelay;
    for (const game::ThrownCube* cube : cubes) first = std::min(first, cube->throwDelay);
    auto thrown = [&] {
      return std::any_of(cubes.begin(), cubes.end(),
                         [](const game::ThrownCube* c) { return c->startRotation; });
    };
    for (int f = 0; f < 60 * 60 && !thrown(); ++f) g.Run(1, kDt);
    EXPECT_NEAR(g.E().Time() - tapped, first, 1.5 * kDt) << s.Name() << ": the first throw";
    EXPECT_EQ(Lines(g, "publisher", "RaiseLevelStartEvent"), 1) << s.Name();
  }
  EXPECT_GE(cubeLevels, 1) << "the scene list has cube levels";
}
