/*
 * Brings up an offscreen GL context and then a renderer on it before each rendering test, ending
 * the set-up with a fatal failure when either is missing, and compares colours channel by channel
 * for the pixel checks.
 */
#include "platform/render/RenderTestSupport.h"

#include <fstream>

namespace render_test {

namespace fs = std::filesystem;

std::string SceneFiles::Write(const std::string& name, const std::string& text) const {
  return dir_.Write(name, text);
}

void OffscreenTest::SetUp() {
  std::string error;
  gl_ = engine::OffscreenContext::Create(error);
  ASSERT_TRUE(gl_) << "rendering tests need an offscreen GL context (SDL offscreen driver with "
                      "Mesa): "
                   << error;
  renderer_ = engine::SceneRenderer::Create(error);
  ASSERT_TRUE(renderer_) << "the renderer could not start: " << error;
}

void OffscreenTest::TearDown() {
  // The renderer goes first, while the context it was created under still exists.
  renderer_.reset();
  gl_.reset();
}

bool Near(engine::Color c, engine::Color want, float tolerance) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

}  // namespace render_test
