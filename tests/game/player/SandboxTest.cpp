// The sandbox levels played through the engine with real physics: a tap starts the ball, a plank
// hit runs the whole speed, damage and bar chain in one step, a lost ball is replaced.

#include <gtest/gtest.h>

#include "flow/GameEvents.h"
#include "platform/core/Engine.h"
#include "player/BallController.h"
#include "player/Ball.h"
#include "player/BallStickman.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {
// Frames of one sixtieth of a second, so the frame counts below read as time: 30 frames are half a
// second, 600 are ten seconds, and 60 * 30 are thirty.
constexpr float kDt = 1.f / 60.f;

// Collects what was raised at one moment, in trace order, with the time cut off so that tests can
// compare whole events. The time is matched as text at the start of the line, so pass it exactly
// as TimeOf returns it; the comma after it keeps 1.5 from also matching 1.55.
std::vector<std::string> EventsAt(const TestGame& g, const std::string& time) {
  std::vector<std::string> out;
  for (const std::string& l : g.TraceLines("raise"))
    if (l.rfind("{\"t\":" + time + ",", 0) == 0) out.push_back(l.substr(l.find("\"event\"")));
  return out;
}

// Skips the five characters of {"t": and reads up to the first comma. In {"t":1.25,"event"... the
// comma is at index 9, so four characters are taken and the result is "1.25". The text is not
// turned into a number, which keeps it usable as a key for EventsAt.
std::string TimeOf(const std::string& line) {
  return line.substr(5, line.find(',') - 5);
}
}  // namespace

TEST(StickmanSandbox, APlankHitRunsSpeedDamageAndBarInOneStep) {
  TestGame g(RICOCHET_LEVELS_DIR);
  engine::Scene& s = g.Load("sandbox_stickman.json");
  g.Run(30, kDt);
  EXPECT_EQ(g.TraceLines("raise").size(), 1u) << "only the ball's registration before the tap";
  EXPECT_EQ(s.Find("BallController")->GetComponent<game::BallController>()->balls.size(), 1u)
      << "the controller starts before the level's ball and hears it register";
  g.E().GetInput().QueueDown({540, 400});
  g.Run(1, kDt);
  g.E().GetInput().QueueUp();
  auto* controller = s.Find("BallController")->GetComponent<game::BallController>();
  std::string hitTime;
  // Goes frame by frame and stops at the first frame whose trace holds a ricochet, so the state
  // checked below is that of the hit frame, before later frames can change it.
  for (int i = 0; i < 600 && hitTime.empty(); ++i) {
    g.Run(1, kDt);
    for (const std::string& l : g.TraceLines("raise"))
      if (l.find("onPlankRicochet") != std::string::npos) hitTime = TimeOf(l);
  }
  ASSERT_FALSE(hitTime.empty()) << "the ball reaches the plank";
  // The whole list is compared, so an extra event at the same time, or the same events in another
  // order, fails as well.
  EXPECT_EQ(EventsAt(g, hitTime),
            (std::vector<std::string>{R"("event":"onPlankRicochet","args":[]})",
                                      R"("event":"onBallIncreaseSpeed","args":[11]})",
                                      R"("event":"onBallIncreaseForce","args":[15]})"}));
  EXPECT_EQ(controller->startSpeed, 11);
  EXPECT_EQ(controller->startForce, 15);
  EXPECT_FLOAT_EQ(controller->currentBarValue, 5.f / 40.f);
  auto* ball = s.Find("Ball")->GetComponent<game::BallStickman>();
  EXPECT_EQ(ball->startSpeed, 11);
  g.Run(1, kDt);  // the turn comes at the next physics step
  EXPECT_GT(ball->direction.z, 0) << "turned back towards the far wall";
}

TEST(StickmanSandbox, AnUnattendedBallIsLostAndReplacedFromAbove) {
  TestGame g(RICOCHET_LEVELS_DIR);
  engine::Scene& s = g.Load("sandbox_stickman.json");
  g.Run(2, kDt);
  g.E().GetInput().QueueDown({540, 400});
  g.Run(1, kDt);
  g.E().GetInput().QueueUp();
  auto* controller = s.Find("BallController")->GetComponent<game::BallController>();
  // A handle and not a pointer: it turns false when the ball is destroyed, which is what the loop
  // below waits for. The frame limit ends the loop if the ball is never lost.
  engine::EntityRef first = s.Find("Ball")->Ref();
  int frames = 0;
  while (first && frames < 60 * 30) {
    g.Run(1, kDt);
    ++frames;
  }
  ASSERT_FALSE(first) << "the ball passes the player and reaches the catch zone";
  EXPECT_EQ(controller->ballCount, 1);
  EXPECT_EQ(controller->startSpeed, 10);
  EXPECT_EQ(controller->startForce, 10);
  ASSERT_TRUE(controller->instantietedBall);
  // Two seconds for the replacement to fall and settle before its landing flags and height are
  // read.
  g.Run(120, kDt);
  auto* ball = controller->instantietedBall->GetComponent<game::BallStickman>();
  EXPECT_TRUE(ball->cellsCollided) << "landed";
  EXPECT_TRUE(ball->startMovement);
  EXPECT_NEAR(controller->instantietedBall->Position().y, 0.3f, 0.05f);
}

TEST(CubesSandbox, TheFirstPressStartsTheBallAndPlankHitsRaiseOnlyTheSpeed) {
  TestGame g(RICOCHET_LEVELS_DIR);
  engine::Scene& s = g.Load("sandbox_cubes.json");
  g.Run(30, kDt);
  auto* ball = s.Find("Ball")->GetComponent<game::Ball>();
  EXPECT_FALSE(ball->startMovement);
  g.E().GetInput().QueueDown({540, 400});
  // The start is checked while the finger is still down, which shows that the press itself starts
  // the ball and not the release.
  g.Run(1, kDt);
  EXPECT_TRUE(ball->startMovement);
  g.E().GetInput().QueueUp();
  std::string hitTime;
  for (int i = 0; i < 60 * 30 && hitTime.empty(); ++i) {
    g.Run(1, kDt);
    for (const std::string& l : g.TraceLines("raise"))
      if (l.find("onBallIncreaseSpeed") != std::string::npos) hitTime = TimeOf(l);
  }
  ASSERT_FALSE(hitTime.empty()) << "the ball comes back to the plank";
  EXPECT_EQ(EventsAt(g, hitTime),
            (std::vector<std::string>{R"("event":"onBallIncreaseSpeed","args":[11]})"}));
  EXPECT_TRUE(g.TraceLines("haptic").empty());
}
