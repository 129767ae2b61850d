// Screen-space UI data: canvas scaling, layout rectangles, hit-testing and click routing.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UILayout.h"
#include "support/TestEngine.h"

using engine::Rect;
using engine::RectTransform;
using engine::Vec2;
using testing_support::CallLog;
using testing_support::TestGame;

// The anchors mark out a rectangle in the parent, `sizeDelta` is added to its size, and the pivot
// says which point of the element sits at the anchored position. For the top-right corner the
// pivot lands on (1080 - 10, 1920 - 10) = (1070, 1910), and taking off the size of 200x100 gives a
// minimum of (870, 1810).
TEST(UILayout, RectangleFromAnchorsPivotPositionAndSize) {
  const Rect parent{{0, 0}, {1080, 1920}};
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
  };
  // Where the anchors are apart, a negative size is a margin shared by both sides: in the full
  // stretch, 1080 - 40 = 1040 wide about the centre at 540 runs from 20 to 1060.
  const Case cases[] = {
      {"centred point",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {{490, 935}, {590, 985}}},
      {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {{10, 20}, {110, 70}}},
      {"top-right corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {200, 100},
       {{870, 1810}, {1070, 1910}}},
      {"full stretch with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -80},
       {{20, 40}, {1060, 1880}}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {{0, 1800}, {1080, 1920}}},
  };
  for (const Case& c : cases) {
    RectTransform rt;
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.position;
    rt.sizeDelta = c.size;
    Rect r = rt.Layout(parent);
    EXPECT_EQ(r.min, c.expected.min) << c.name;
    EXPECT_EQ(r.max, c.expected.max) << c.name;
  }
}

TEST(UILayout, CanvasScalesFromTheReferenceResolution) {
  engine::Canvas c;  // 1080x1920, matching width and height equally
  EXPECT_FLOAT_EQ(c.ScaleFactor(1080, 1920), 1.f);
  EXPECT_FLOAT_EQ(c.ScaleFactor(540, 960), 0.5f);
  // At 1 only the height counts, 2400 / 1920 = 1.25; at 0 only the width, 1080 / 1080 = 1.
  c.matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(c.ScaleFactor(1080, 2400), 1.25f);
  c.matchWidthOrHeight = 0;
  EXPECT_FLOAT_EQ(c.ScaleFactor(1080, 2400), 1.f);
}

TEST(UILayout, ScreenRectsOfNestedElementsOnTwoScreens) {
  TestGame g;
  engine::Scene& s = g.Load("ui.json");
  engine::Entity* label = s.Find("Label");
  auto big = engine::ScreenRect(*label, 1080, 1920);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->min, (Vec2{340, 100}));
  EXPECT_EQ(big->max, (Vec2{740, 300}));
  // At half the reference size the canvas scale is 0.5, so each edge halves: 340 becomes 170 and
  // 300 becomes 150.
  auto small = engine::ScreenRect(*label, 540, 960);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->min, (Vec2{170, 50}));
  EXPECT_EQ(small->max, (Vec2{370, 150}));
  EXPECT_FALSE(engine::ScreenRect(*s.Find("Target"), 1080, 1920)) << "not under a canvas";
}

TEST(UILayout, TopmostActiveElementWins) {
  TestGame g;
  engine::Scene& s = g.Load("ui.json");
  EXPECT_EQ(engine::HitTest(s, {540, 200}, 1080, 1920), s.Find("Label")) << "last drawn is on top";
  EXPECT_EQ(engine::HitTest(s, {100, 1500}, 1080, 1920), s.Find("Back"))
      << "the inactive full-screen image takes nothing";
  // Taking away the top element uncovers the one beneath it at the same point.
  s.Find("Label")->SetActive(false);
  EXPECT_EQ(engine::HitTest(s, {540, 200}, 1080, 1920), s.Find("Button"));
  engine::Entity* hidden = s.Find("Canvas")->FindChild("Hidden");
  hidden->SetActive(true);
  EXPECT_EQ(engine::HitTest(s, {540, 200}, 1080, 1920), hidden);
}

// Queued pointer events are handled by the next frame that runs, so each Run(1) decides which of
// them fall into the same frame.
TEST(UIRouting, AClickIsAPressAndReleaseOverTheSameElement) {
  TestGame g;
  g.Load("ui.json");
  // One frame runs before the log is cleared, so calls made while the scene starts can't pass for
  // a click.
  g.Run(1);
  engine::Input& in = g.E().GetInput();
  CallLog().clear();
  // Down on the label (no handler): the click bubbles up to the button, which calls Ping.
  in.QueueDown({540, 200});
  g.Run(1);
  in.QueueUp();
  g.Run(1);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"target:Ping"}));
  CallLog().clear();
  in.QueueDown({540, 200});
  g.Run(1);
  // The move and the release share a frame, and the release counts at the moved position, over
  // another element.
  in.QueueMove({100, 1500});
  in.QueueUp();
  g.Run(1);
  EXPECT_TRUE(CallLog().empty()) << "released elsewhere: no click";
  // The log was just found empty, so the one Ping can only come from this tap.
  in.QueueDown({540, 200});
  in.QueueUp();
  g.Run(1);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"target:Ping"})) << "a tap within one frame";
}
