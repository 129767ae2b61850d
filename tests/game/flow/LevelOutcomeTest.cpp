// Level outcome: the reports, the confetti, the screens and their timings.

#include <gtest/gtest.h>

#include "flow/GameEvents.h"
#include "platform/core/Engine.h"
#include "platform/services/Store.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {

const std::string kDir = std::string(RICOCHET_FIXTURES_DIR) + "/progression";
constexpr float kDt = 0.02f;

engine::Entity* Active(TestGame& g, const char* name) {
  return g.E().ActiveScene()->Find(name);
}

// Runs frames until the predicate holds; returns the game time then, or -1 after `limit` s.
template <typename F>
double TimeWhen(TestGame& g, F&& f, double limit = 5) {
  for (double end = g.E().Time() + limit; g.E().Time() < end;) {
    g.E().Frame(kDt);
    if (f()) return g.E().Time();
  }
  return -1;
}

}  // namespace

TEST(LevelOutcome, WinReportsThrowsConfettiAndShowsTheScreenTwoSecondsLater) {
  TestGame g(kDir);
  g.E().GetStore().SetInt("currentLevel", 4);
  g.LoadIndex(2);
  g.Run(2, kDt);
  double t0 = g.E().Time();
  game::GameEvents::gameEvents->LevelSuccess();
  EXPECT_NE(g.TraceText().find(R"("call":"RaiseLevelFinishedEvent","args":["4","win","","",""])"),
            std::string::npos);
  engine::Entity* confetti = Active(g, "Confetti");
  ASSERT_NE(confetti, nullptr) << "confetti in the frame of the win";
  engine::Entity* camera = Active(g, "Main Camera");
  EXPECT_EQ(confetti->Parent(), camera);
  EXPECT_EQ(confetti->LocalPosition(), (engine::Vec3{0, 0, 5})) << "a fixed offset from the camera";
  double shown = TimeWhen(g, [&] { return Active(g, "LevelSuccessUI") != nullptr; });
  EXPECT_NEAR(shown - t0, 2.0, 1e-6);
  double buttons = TimeWhen(g, [&] { return Active(g, "Button") && Active(g, "Caption"); });
  // The screen starts before the frame it is created in is drawn; its fade takes 0.5 s from there.
  EXPECT_NEAR(buttons - shown, 0.5, 1e-6) << "button and caption after the background fade";
}

TEST(LevelOutcome, LossReportsAndShowsTheFailureScreenHalfASecondLater) {
  TestGame g(kDir);  // no stored level: the report says "1"
  g.LoadIndex(3);
  g.Run(2, kDt);
  double t0 = g.E().Time();
  game::GameEvents::gameEvents->LevelFailed();
  EXPECT_NE(g.TraceText().find(R"("call":"RaiseLevelFinishedEvent","args":["1","lose","","",""])"),
            std::string::npos);
  double shown = TimeWhen(g, [&] { return Active(g, "LevelFailedUI") != nullptr; });
  EXPECT_NEAR(shown - t0, 0.5, 1e-6);
  double buttons = TimeWhen(g, [&] { return Active(g, "Button") != nullptr; });
  EXPECT_NEAR(buttons - shown, 0.5, 1e-6) << "the fade starts in the frame the screen appears";
}

TEST(LevelOutcome, ASuccessAfterAFailureIsHandledInFull) {
  TestGame g(kDir);
  g.LoadIndex(3);
  g.Run(1, kDt);
  game::GameEvents::gameEvents->LevelFailed();
  g.Run(40, kDt);  // the failure screen is up
  ASSERT_NE(Active(g, "LevelFailedUI"), nullptr);
  game::GameEvents::gameEvents->LevelSuccess();
  EXPECT_NE(Active(g, "Confetti"), nullptr);
  g.Run(101, kDt);
  EXPECT_NE(Active(g, "LevelSuccessUI"), nullptr);
  EXPECT_NE(Active(g, "LevelFailedUI"), nullptr);
  EXPECT_EQ(g.TraceLines("publisher").size(), 2u);
}
