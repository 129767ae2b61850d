// Tap to start: the blink, the first tap's report before the game start, the blink stopped where
// it stands, the overlay removed.

#include <gtest/gtest.h>

#include "flow/GameEvents.h"
#include "flow/TapToStart.h"
#include "platform/core/Engine.h"
#include "platform/services/Store.h"
#include "platform/ui/UIText.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {
struct StartListener : engine::Component {
  std::vector<std::string>* order = nullptr;
  void GameStarted() { order->push_back("onGameStart handler"); }
};

engine::UIText* Caption(TestGame& g) {
  return g.E().ActiveScene()->Find("Caption")->GetComponent<engine::UIText>();
}
}  // namespace

TEST(TapToStart, CaptionBlinksLinearlyAndLoops) {
  TestGame g;
  g.Load("flow/tap.json");
  g.Run(1, 0.f);  // start: the sequence begins at time 0
  struct Sample {
    float t, alpha;
  };
  // 1.5 s per blink: out to 0 over 0.75 s, back to 1 over 0.75 s, again and again.
  const Sample samples[] = {
      {0.375f, 0.5f}, {0.75f, 0.f}, {1.125f, 0.5f}, {1.5f, 1.f}, {1.875f, 0.5f}};
  float now = 0;
  for (const Sample& s : samples) {
    for (; now < s.t - 1e-4f; now += 0.125f) g.E().Frame(0.125f);
    EXPECT_NEAR(Caption(g)->color.a, s.alpha, 1e-3) << "at " << s.t;
    EXPECT_EQ(Caption(g)->color.r, 1.f);
  }
}

TEST(TapToStart, FirstTapReportsTheStartThenRaisesTheGameStartAndGoes) {
  TestGame g;
  engine::Scene& s = g.Load("flow/tap.json");
  std::vector<std::string> order;
  auto* listener = s.Find("Hub")->AddComponent<StartListener>();
  listener->order = &order;
  game::GameEvents::gameEvents->onGameStart.Subscribe(listener, &StartListener::GameStarted);
  g.Run(1, 0.f);
  g.E().Frame(0.3f);
  engine::EntityRef overlay = s.Find("Overlay")->Ref();

  g.E().GetInput().QueueDown({540, 960});
  g.E().Frame(1.f / 60.f);
  EXPECT_EQ(order, (std::vector<std::string>{"onGameStart handler"}));
  EXPECT_FALSE(overlay) << "the overlay's entity is destroyed";
  // The report comes before the raise in the trace, with the default level "1".
  std::string trace = g.TraceText();
  size_t report =
      trace.find(R"("type":"publisher","call":"RaiseLevelStartEvent","args":["1",true,"",""])");
  size_t raise = trace.find(R"("type":"raise","event":"onGameStart")");
  ASSERT_NE(report, std::string::npos);
  ASSERT_NE(raise, std::string::npos);
  EXPECT_LT(report, raise);
  // The caption went with its overlay; the blink stopped where it stood: no tween is left.
  EXPECT_EQ(g.E().GetTweens().ActiveCount(), 0u);
}

TEST(TapToStart, KilledBlinkStaysWhereItIs) {
  // The caption outside the overlay keeps living, so the frozen colour can be read.
  TestGame g;
  engine::Scene& s = g.Load("flow/tap.json");
  engine::Entity* caption = s.Find("Caption");
  caption->SetParent(s.Find("Canvas"));
  g.Run(1, 0.f);
  g.E().Frame(0.3f);
  g.E().Frame(0.f);
  float alpha = Caption(g)->color.a;
  ASSERT_GT(alpha, 0.05f);
  ASSERT_LT(alpha, 0.95f);
  g.E().GetInput().QueueDown({540, 1500});
  g.E().Frame(0.f);
  g.E().Frame(0.2f);
  EXPECT_FLOAT_EQ(Caption(g)->color.a, alpha) << "no jump to either end colour";
}

TEST(TapToStart, ReportsTheStoredLevel) {
  TestGame g;
  g.E().GetStore().SetInt("currentLevel", 7);
  g.Load("flow/tap.json");
  g.Run(1);
  g.E().GetInput().QueueDown({10, 10});
  g.Run(1);
  EXPECT_NE(g.TraceText().find(R"("call":"RaiseLevelStartEvent","args":["7",true,"",""])"),
            std::string::npos);
  // Later taps find no overlay: the game starts once.
  g.E().GetInput().QueueUp();
  g.E().GetInput().QueueDown({10, 10});
  g.Run(2);
  EXPECT_EQ(g.TraceLines("raise").size(), 1u);
}
