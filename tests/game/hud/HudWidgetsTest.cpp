// HUD widgets: the score text, the speed bar, the slide caption and the effect timer.

#include <gtest/gtest.h>

#include "flow/GameEvents.h"
#include "hud/PowerUpTimer.h"
#include "hud/Score.h"
#include "hud/SpeedBarUI.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

namespace {
constexpr float kDt = 0.02f;

// Looks through the scene's top-level entities by name and returns null if none matches, which the
// callers do not check. Inside this file the function's name hides nothing of the engine's
// Template type, which is written with its namespace.
engine::Entity* Template(TestGame& g, const char* name) {
  for (engine::Entity* r : g.E().ActiveScene()->Roots())
    if (r->Name() == name) return r;
  return nullptr;
}
}  // namespace

TEST(Score, AddsToTheFirstRunOfDigits) {
  struct Case {
    const char* text;
    int add;
    const char* expected;
  };
  // The result is always built anew as "SCORE: " and the sum, so other words are lost: "Level 2
  // SCORE: 40" plus 5 takes the 2 and gives 7. No digits count as 0. Both a sum and a written
  // number beyond the int range end at 2147483647.
  const Case cases[] = {
      {"SCORE: 40", 15, "SCORE: 55"},
      {"SCORE: 40", 0, "SCORE: 40"},
      {"Level 2 SCORE: 40", 5, "SCORE: 7"},  // the first run wins: keep digits out of labels
      {"SCORE:", 12, "SCORE: 12"},
      {"SCORE: 2147483647", 1, "SCORE: 2147483647"},
      {"SCORE: 99999999999999999999", 1, "SCORE: 2147483647"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::Score::Add(c.text, c.add), c.expected) << c.text;
}

TEST(Score, HearsTheHub) {
  TestGame g;
  engine::Scene& s = g.Load("hud.json");
  g.Run(1);
  // The text itself holds the running total, so the second call adds to what the first one wrote:
  // 40, 55, 60. No frame is run in between, so the handler must act within the call.
  game::GameEvents::gameEvents->AddScore(15);
  game::GameEvents::gameEvents->AddScore(5);
  EXPECT_EQ(s.Find("Score")->GetComponent<engine::UIText>()->text, "SCORE: 60");
}

TEST(SpeedBar, EachCallTweensFromTheFillOfThatMoment) {
  TestGame g;
  engine::Scene& s = g.Load("hud.json");
  g.Run(1, kDt);
  auto* bar = s.Find("SpeedBar")->GetComponent<game::SpeedBarUI>();
  auto* fill = s.Find("Fill")->GetComponent<engine::UIImage>();
  bar->ChangeFillAmount(0.5f);
  g.Run(25, kDt);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f) << "reached after 0.5 s";
  bar->ChangeFillAmount(1.f);
  // Five frames are 0.1 s of a 0.5 s tween, so the fill is caught between 0.5 and 1 when the next
  // call arrives.
  g.Run(5, kDt);
  float mid = fill->fillAmount;
  EXPECT_GT(mid, 0.5f);
  bar->ChangeFillAmount(0.f);  // overlaps the running tween; the later one writes last
  g.Run(1, kDt);
  EXPECT_LT(fill->fillAmount, mid);
  EXPECT_GT(fill->fillAmount, 0.8f * mid) << "starts from the fill of that moment, no jump";
  // With the frame above this makes 25 frames, or 0.5 s, for the last tween. The overlapped one
  // has run out by then and cannot pull the fill away from 0.
  g.Run(24, kDt);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.f);
}

TEST(SlideCaption, ReachesTheMiddleAtHalfTimeAndGoesAtTheEnd) {
  TestGame g;
  engine::Scene& s = g.Load("hud.json");
  g.Run(1, kDt);
  engine::Entity* caption =
      s.Instantiate(engine::Template(Template(g, "SlideTemplate")->Ref()), {}, {});
  caption->SetActive(true);
  auto* rect = caption->GetComponent<engine::RectTransform>();
  EXPECT_EQ(rect->anchoredPosition, (engine::Vec2{-1000, 300})) << "off-screen left from creation";
  engine::EntityRef ref = caption->Ref();
  g.Run(1, kDt);  // starts: under the Canvas, sliding
  EXPECT_EQ(caption->Parent(), s.Find("Canvas"));
  // Fifty frames are 1 s, half of the slide. Another 49 leave it one frame short of 2 s, still
  // alive near the right end, and the frame after that removes it.
  g.Run(50, kDt);
  EXPECT_NEAR(rect->anchoredPosition.x, 0.f, 1e-3);
  g.Run(49, kDt);
  // The rect belongs to the caption, so the reference must be checked before the rect is read
  // again.
  ASSERT_TRUE(ref);
  EXPECT_GT(rect->anchoredPosition.x, 900.f);
  g.Run(1, kDt);
  EXPECT_FALSE(ref) << "gone 2 s after its start";
}

TEST(PowerUpTimer, EachTimerLivesSevenSecondsFromItsOwnStartAndBlinksItsOwnAlpha) {
  TestGame g;
  engine::Scene& s = g.Load("hud.json");
  g.Run(1, kDt);
  engine::Template tmpl(Template(g, "TimerTemplate")->Ref());
  std::vector<engine::EntityRef> timers;
  std::vector<double> started;
  // The timers are created five frames, or 0.1 s, apart. If they shared one clock, their ends
  // would not keep that spacing.
  for (int i = 0; i < 3; ++i) {
    engine::Entity* t = s.Instantiate(tmpl, {}, {});
    t->SetActive(true);
    t->GetComponent<game::PowerUpTimer>()->ChangeText("2x Plank");
    timers.push_back(t->Ref());
    started.push_back(g.E().Time() + kDt);  // it starts in the next frame
    g.Run(5, kDt);
  }
  auto* text = timers[0]->FindChild("TimerText")->GetComponent<engine::UIText>();
  EXPECT_EQ(text->text, "2x Plank");
  float lo = 1, hi = 0;
  // A value of -1 means the timer has not been seen to go, so its end time is recorded once.
  std::vector<double> gone(3, -1);
  // The 500 frames cover 10 s, enough for the last timer's 7 s.
  for (int f = 0; f < 500; ++f) {
    // The text goes away with the first timer, so it is read just while that timer lives.
    if (timers[0]) {
      lo = std::min(lo, text->color.a);
      hi = std::max(hi, text->color.a);
    }
    g.Run(1, kDt);
    for (int i = 0; i < 3; ++i)
      if (gone[i] < 0 && !timers[i]) gone[i] = g.E().Time();
  }
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(gone[i] - started[i], 7.0, 1e-6) << "timer " << i;
  // Alpha is sampled once a frame, so the lowest sample may lie beside the exact turning point;
  // hence the wider tolerance.
  EXPECT_NEAR(lo, 0.f, 0.03f);
  EXPECT_NEAR(hi, 0.5f, 1e-3) << "blinks between 0 and its own half transparency";
}
