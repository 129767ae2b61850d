// The play area on every screen shape, and the canvas that fits its width on a tall screen.

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/PlayArea.h"

using engine::PixelRect;

// Both tests run a table of screen sizes through the layout code and label each failure with its
// case. The first pins whole-pixel rectangles: a screen wider than 3:4 keeps its full height, and
// the width is cut to three quarters of it. At 1200x500 that gives 375, and the 825 spare pixels
// put the left edge at 412, the half pixel dropped.
TEST(PlayArea, PortraitFillsAndWiderShapesStandCentredBetweenBars) {
  struct Case {
    const char* name;
    int w, h;
    PixelRect want;
  };
  const Case cases[] = {
      {"portrait window", 540, 960, {0, 0, 540, 960}},
      {"tall window", 300, 1000, {0, 0, 300, 1000}},
      {"phone upright", 780, 1688, {0, 0, 780, 1688}},
      {"tablet upright", 820, 1180, {0, 0, 820, 1180}},
      {"exactly 3 by 4", 600, 800, {0, 0, 600, 800}},
      {"a pixel wider than 3 by 4", 601, 800, {0, 0, 600, 800}},
      {"wide window", 1200, 500, {412, 0, 375, 500}},
      {"phone sideways", 1688, 780, {551, 0, 585, 780}},
      {"square", 1000, 1000, {125, 0, 750, 1000}},
      {"a sliver", 4000, 1, {1999, 0, 1, 1}},
      {"no size", 0, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::PlayAreaOf(c.w, c.h), c.want) << c.name;
}

TEST(PlayArea, ACanvasThatFitsItsWidthScalesToItOnlyOnNarrowerScreens) {
  struct Case {
    int w, h;
    float match;
    // With match 0.5 the blend is the geometric mean of w/1080 and h/1920: 300x1000 gives
    // sqrt(0.27778 * 0.52083) = 0.380363, which fitting lowers to 0.27778.
    float blended, fitted;  // the factor without and with fitWidth
  };
  const Case cases[] = {
      {1080, 1920, 0.5f, 1.f, 1.f},
      {540, 960, 0.5f, 0.5f, 0.5f},
      {300, 1000, 0.5f, 0.380363f, 300.f / 1080},
      {390, 844, 0.5f, 0.398420f, 390.f / 1080},
      {820, 1180, 0.5f, 0.683102f, 0.683102f},
      {1080, 2400, 1.f, 1.25f, 1.f},
      {1080, 2400, 0.f, 1.f, 1.f},
  };
  for (const Case& c : cases) {
    engine::Canvas canvas;
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(c.w, c.h), c.blended, 1e-5f) << c.w << "x" << c.h;
    canvas.fitWidth = true;
    EXPECT_NEAR(canvas.ScaleFactor(c.w, c.h), c.fitted, 1e-5f) << c.w << "x" << c.h << " fitted";
    // Needs fitWidth still set from above: unfitted, 300 / 0.380363 leaves only about 789 units.
    // The slack of 0.01 absorbs float rounding where the width fits exactly.
    EXPECT_GE(static_cast<float>(c.w) / canvas.ScaleFactor(c.w, c.h), 1080.f - 1e-2f)
        << "the reference width fits on " << c.w << "x" << c.h;
  }
}
