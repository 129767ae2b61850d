// The debug overlay: the top strip's size on two screens, the smoothed frame time and its line.

#include <gtest/gtest.h>

#include "hud/FPS.h"
#include "platform/core/Engine.h"
#include "support/TestEngine.h"

using testing_support::TestGame;

TEST(FPS, StripIsTwoPercentOfTheScreenHeightWithTheSceneName) {
  struct Case {
    int w, h, size;
  };
  // The size is 2% of the height with the fraction dropped: 1920 gives 38.4 and so 38, 1000 gives
  // 20. The screen width sets just the strip's width.
  for (Case c : {Case{1080, 1920, 38}, Case{600, 1000, 20}}) {
    TestGame g;
    engine::Scene& s = g.Load("empty.json");
    g.E().GetInput().SetScreenSize(c.w, c.h);
    s.Find("Root")->AddComponent<game::FPS>();
    g.Run(1);
    const auto& labels = g.E().GetOverlay().Labels();
    ASSERT_EQ(labels.size(), 1u) << "only the scene-name line by default";
    EXPECT_EQ(labels[0].text, "DEBUG MODE: empty");
    EXPECT_EQ(labels[0].fontSize, c.size);
    EXPECT_EQ(labels[0].height, static_cast<float>(c.size));
    EXPECT_EQ(labels[0].width, static_cast<float>(c.w));
    EXPECT_EQ(labels[0].x, 0.f);
    EXPECT_EQ(labels[0].y, 0.f);
    EXPECT_EQ(labels[0].color, (engine::Color{0, 0, 0.5f, 1}));
    EXPECT_EQ(g.E().TargetFrameRate(), 60);
  }
}

TEST(FPS, SteadyFrameTimeDrivesTheLineTowardsIt) {
  TestGame g;
  engine::Scene& s = g.Load("empty.json");
  auto* fps = s.Find("Root")->AddComponent<game::FPS>();
  fps->showFPS = true;
  // The smoothed value closes in on the real frame time step by step. The 200 equal frames bring
  // the remaining gap below the tolerance, and 0.02 s then reads as 20.0 ms and 1 / 0.02 = 50 fps.
  g.Run(200, 0.02f);
  EXPECT_NEAR(fps->deltaTime, 0.02f, 1e-6);
  const auto& labels = g.E().GetOverlay().Labels();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].text, "20.0 ms (50 fps)");
  EXPECT_EQ(labels[1].text, "DEBUG MODE: empty") << "the scene name draws over the frame time";
  // The text can be made without a scene: 1/60 s is 16.67 ms, rounded to one decimal.
  EXPECT_EQ(game::FPS::FrameTimeText(1.f / 60.f), "16.7 ms (60 fps)");
}
