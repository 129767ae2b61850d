// The stickman level played whole through the engine with real physics: the bot, acting only
// through the pointer, wins it; left alone after the tap, the level is lost when an enemy passes
// the failure line.

#include <gtest/gtest.h>

#include <string>

#include "enemies/EnemyController.h"
#include "game/AutoPlayer.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {
constexpr float kDt = 1.f / 60.f;
constexpr int kMaxFrames = 90 * 60;

int Raises(const TestGame& g, const std::string& event) {
  int n = 0;
  for (const std::string& l : g.TraceLines("raise"))
    n += l.find("\"event\":\"" + event + "\"") != std::string::npos;
  return n;
}

// Runs until the level has an outcome (or the time is up); returns the frames run.
int RunToOutcome(TestGame& g) {
  int frames = 0;
  while (frames < kMaxFrames && !Raises(g, "onLevelSuccess") && !Raises(g, "onLevelFailed")) {
    g.Run(1, kDt);
    ++frames;
  }
  return frames;
}

game::EnemyController& Counter(engine::Scene& s) {
  return *s.Find("Enemies")->GetComponent<game::EnemyController>();
}
}  // namespace

TEST(StickmanLevel, TheBotWinsItThroughThePointer) {
  // As `ricochet --headless --autoplay` starts: at the entry scene, which loads the stored level
  // (level 1, a stickman level, at index 1 on a fresh store).
  TestGame g(RICOCHET_LEVELS_DIR);
  game::InstallAutoPlayer(g.E());
  g.LoadIndex(0);
  while (g.E().ActiveScene()->Name() != "level01" && g.E().FrameCount() < 60) g.Run(1, kDt);
  engine::Scene& s = *g.E().ActiveScene();
  ASSERT_EQ(s.Name(), "level01");
  const int enemies = Counter(s).enemiesCount;
  RunToOutcome(g);
  EXPECT_EQ(Raises(g, "onLevelSuccess"), 1);
  EXPECT_EQ(Raises(g, "onLevelFailed"), 0);
  EXPECT_EQ(Raises(g, "onEnemyDie"), enemies) << "every enemy killed, none by luck twice";
  EXPECT_EQ(Counter(s).enemiesCount, 0);
  EXPECT_GE(Raises(g, "onPlankRicochet"), 3) << "the bot keeps the ball in play with the plank";
  // The outcome shows: confetti at once, the success screen 2 s later.
  g.Run(121, kDt);
  EXPECT_NE(s.Find("Confetti"), nullptr);
  EXPECT_NE(g.TraceText().find("\"RaiseLevelFinishedEvent\",\"args\":[\"1\",\"win\""),
            std::string::npos);
}

TEST(StickmanLevel, LeftAloneItIsLostAtTheLine) {
  TestGame g(RICOCHET_LEVELS_DIR);
  engine::Scene& s = g.Load("sandbox_stickman.json");
  g.Run(2, kDt);
  g.E().GetInput().QueueDown({540, 600});  // the tap that starts the level, then nothing
  g.Run(1, kDt);
  g.E().GetInput().QueueUp();
  RunToOutcome(g);
  EXPECT_EQ(Raises(g, "onLevelFailed"), 1);
  EXPECT_EQ(Raises(g, "onLevelSuccess"), 0);
  EXPECT_GT(Counter(s).enemiesCount, 0);
  bool markerShown = false;
  for (const std::string& l : g.TraceLines("spawn"))
    markerShown |= l.find("\"entity\":\"ExclamationMark\"") != std::string::npos;
  EXPECT_TRUE(markerShown) << "the enemy that crosses warned of it first";
  g.Run(31, kDt);
  EXPECT_NE(g.TraceText().find("\"RaiseLevelFinishedEvent\",\"args\":[\"1\",\"lose\""),
            std::string::npos);
}
