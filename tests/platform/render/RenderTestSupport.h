#pragma once
// Test support for rendering: scene files written on the fly, and an offscreen GL context with
// a renderer. Rendering tests fail, loudly, when no GL context can be made: they never skip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/Image.h"
#include "platform/render/SceneRenderer.h"
#include "platform/window/OffscreenContext.h"
#include "support/TempDir.h"

namespace render_test {

/// A levels directory of its own for one test, removed afterwards.
class SceneFiles {
 public:
  /// Writes `text` to `name` in the directory; returns the file's path.
  std::string Write(const std::string& name, const std::string& text) const;
  std::string Dir() const { return dir_.Dir(); }

 private:
  testing_support::TempDir dir_;
};

/// A fixture with a current offscreen GL context and a renderer.
class OffscreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<engine::OffscreenContext> gl_;
  std::unique_ptr<engine::SceneRenderer> renderer_;
};

/// True when every channel of `c` is within `tolerance` of `want` (alpha ignored).
bool Near(engine::Color c, engine::Color want, float tolerance = 0.04f);
/// Pixels inside [x0, x1) x [y0, y1) (bottom-left origin) for which `test` holds.
template <typename F>
int CountPixels(const engine::Image& img, int x0, int y0, int x1, int y1, F&& test) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(img.Height(), y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.Width(), x1); ++x)
      if (test(img.At(x, y))) ++n;
  return n;
}

}  // namespace render_test
