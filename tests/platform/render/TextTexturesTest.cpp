// Text textures hold only the inked part of a text's box: the glyphs and one clear pixel around
// them, placed where they lie in the box, so that drawing the part shows the whole text.

#include "platform/render/TextTextures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "RenderTestSupport.h"

namespace {

// Compares the cropped texture that TextTextures returns with the same text rendered in full,
// pixel by pixel on the image the rasterizer returns. One parameterised test takes text, line
// height and alignment from a case, while blank and outlined text have tests of their own. The
// texture tests run on a fixture with a GL context; the outline test reads only images and does
// without one. In each test the font must open before anything is rendered.
struct InkCase {
  const char* name;
  const char* text;
  int lineHeight;
  engine::TextAlignment alignment;
};
// Test output names the case, not its bytes.
void PrintTo(const InkCase& c, std::ostream* os) {
  *os << c.name;
}

class TextTexturesTest : public render_test::OffscreenTest,
                         public ::testing::WithParamInterface<InkCase> {};

// Each pixel takes four bytes with alpha last: in an image 10 wide, pixel (2, 1) has its alpha at
// byte (1 * 10 + 2) * 4 + 3 = 51. Nothing checks the bounds, so callers must keep x and y inside
// the image.
uint8_t Alpha(const engine::Image& img, int x, int y) {
  return img.Bytes()[(static_cast<size_t>(y) * static_cast<size_t>(img.Width()) +
                      static_cast<size_t>(x)) *
                         4 +
                     3];
}

TEST_P(TextTexturesTest, TheTextureHoldsEveryGlyphPixelAndLittleElse) {
  engine::detail::TextRasterizer rasterizer;
  ASSERT_EQ(rasterizer.Open(RICOCHET_FONT_PATH), "");
  engine::detail::TextTextures textures(rasterizer);
  const InkCase& c = GetParam();
  const engine::Image full = rasterizer.Render(c.text, c.lineHeight, c.alignment);
  const engine::detail::TextTexture& tex = textures.Get(c.text, c.lineHeight, c.alignment);
  ASSERT_NE(tex.texture, 0u);
  // These must stop the test, because the loop below uses the ink offsets as coordinates in the
  // full picture.
  ASSERT_EQ(tex.width, full.Width()) << "the box is the whole text's";
  ASSERT_EQ(tex.height, full.Height());
  ASSERT_GE(tex.inkLeft, 0);
  ASSERT_GE(tex.inkTop, 0);
  ASSERT_LE(tex.inkLeft + tex.inkWidth, tex.width);
  ASSERT_LE(tex.inkTop + tex.inkHeight, tex.height);
  EXPECT_LT(tex.inkHeight, tex.height) << "the line's empty space is left out";
  // With inkLeft 10 and inkWidth 20 the kept columns are 10 to 29, and ink may lie only in 11 to
  // 28.
  int outside = 0, inked = 0;
  for (int y = 0; y < full.Height(); ++y)
    for (int x = 0; x < full.Width(); ++x) {
      // Any alpha above zero counts as ink, so a glyph's faint edge pixels must be kept too.
      if (!Alpha(full, x, y)) continue;
      ++inked;
      // Strictly inside: the kept part's outer ring stays clear, as the box around it was.
      const bool in = x > tex.inkLeft && x < tex.inkLeft + tex.inkWidth - 1 && y > tex.inkTop &&
                      y < tex.inkTop + tex.inkHeight - 1;
      outside += !in;
    }
  // Without ink the check for pixels outside would pass having tested nothing.
  ASSERT_GT(inked, 0);
  EXPECT_EQ(outside, 0) << "every glyph pixel is inside the kept part, a clear pixel from its edge";
  // And the part is tight: ink two pixels in from each side.
  auto columnInked = [&](int x) {
    for (int y = 0; y < full.Height(); ++y)
      if (Alpha(full, x, y)) return true;
    return false;
  };
  auto rowInked = [&](int y) {
    for (int x = 0; x < full.Width(); ++x)
      if (Alpha(full, x, y)) return true;
    return false;
  };
  // For a part starting at column 10 and 20 wide, these look at columns 11 and 28. A looser crop
  // would find them empty.
  EXPECT_TRUE(columnInked(tex.inkLeft + 1));
  EXPECT_TRUE(columnInked(tex.inkLeft + tex.inkWidth - 2));
  EXPECT_TRUE(rowInked(tex.inkTop + 1));
  EXPECT_TRUE(rowInked(tex.inkTop + tex.inkHeight - 2));
}

// The generator turns each case's name into part of the test's name, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextTexturesTest,
    ::testing::Values(InkCase{"LargestIntCentred", "2147483647", 96, engine::TextAlignment::Center},
                      InkCase{"TwoDigitsLeft", "88", 20, engine::TextAlignment::Left},
                      InkCase{"TwoLinesRight", "Level 1\nSCORE: 4", 48,
                              engine::TextAlignment::Right}),
    [](const auto& info) { return std::string(info.param.name); });

class BlankTextTexture : public render_test::OffscreenTest {};

TEST_F(BlankTextTexture, KeepsItsWholeBox) {
  engine::detail::TextRasterizer rasterizer;
  ASSERT_EQ(rasterizer.Open(RICOCHET_FONT_PATH), "");
  engine::detail::TextTextures textures(rasterizer);
  // Spaces leave no glyph pixels to take bounds from, so the kept part is the whole box at offset
  // zero, and a texture is still made.
  const engine::detail::TextTexture& tex = textures.Get("   ", 40, engine::TextAlignment::Left);
  ASSERT_NE(tex.texture, 0u);
  EXPECT_EQ(tex.inkLeft, 0);
  EXPECT_EQ(tex.inkTop, 0);
  EXPECT_EQ(tex.inkWidth, tex.width);
  EXPECT_EQ(tex.inkHeight, tex.height);
}

}  // namespace

TEST(TextRasterizer, AnOutlinedTextIsItsWhiteGlyphsInADarkRimOfTheWidthAsked) {
  engine::detail::TextRasterizer rasterizer;
  ASSERT_EQ(rasterizer.Open(RICOCHET_FONT_PATH), "");
  auto at = [](const engine::Image& img, int x, int y, int channel) {
    return img.Bytes()[(static_cast<size_t>(y) * static_cast<size_t>(img.Width()) +
                        static_cast<size_t>(x)) *
                           4 +
                       static_cast<size_t>(channel)];
  };
  // The rim widens the box on all four sides, so a rim of 3 adds 6 to width and height, and plain
  // pixel (x, y) moves to (x + 3, y + 3).
  for (int outline : {3, 8}) {
    const engine::Image plain = rasterizer.Render("HI", 96, engine::TextAlignment::Center);
    const engine::Image rimmed =
        rasterizer.Render("HI", 96, engine::TextAlignment::Center, outline);
    ASSERT_FALSE(plain.Empty());
    EXPECT_EQ(rimmed.Width(), plain.Width() + 2 * outline) << outline;
    EXPECT_EQ(rimmed.Height(), plain.Height() + 2 * outline) << outline;
    int glyph = 0, rim = 0;
    for (int y = 0; y < plain.Height(); ++y) {
      int first = -1;
      for (int x = 0; x < plain.Width(); ++x) {
        // Partly covered edge pixels are passed over; only fully opaque ones must stay pure white.
        if (Alpha(plain, x, y) < 255) continue;
        if (first < 0) first = x;
        // The glyph itself stays white and opaque, where it was in the plain text.
        ++glyph;
        EXPECT_EQ(at(rimmed, x + outline, y + outline, 0), 255) << outline << " at " << x;
        EXPECT_EQ(at(rimmed, x + outline, y + outline, 3), 255) << outline << " at " << x;
      }
      if (first < 0) continue;
      // Just outside the glyph's left edge, within the rim: opaque and dark.
      const int x = first + outline - (outline + 1) / 2, yy = y + outline;
      // The sample lies half the rim's width, rounded up, left of the row's first opaque pixel: 2
      // pixels for a rim of 3, 4 for a rim of 8.
      ++rim;
      EXPECT_GE(at(rimmed, x, yy, 3), 200) << outline << " row " << y;
      EXPECT_LE(at(rimmed, x, yy, 0), 60) << outline << " row " << y;
    }
    // These counts prove that the checks inside the loops really ran.
    EXPECT_GT(glyph, 100);
    EXPECT_GT(rim, 20);
  }
}
