#pragma once
// Internal: an offscreen framebuffer (colour and depth) to draw into and read back, for
// screenshots and tests at any size whatever the window's.

#include "platform/render/Image.h"

namespace engine::detail {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  /// (Re)makes the buffers for this size when it changed. Returns an error line, or "".
  std::string Resize(int width, int height);
  /// Draws go here until Unbind.
  void Bind() const;
  static void Unbind();
  int Width() const { return width_; }
  int Height() const { return height_; }

  /// Reads the bound framebuffer's colour (`width` x `height` from the bottom-left) as an opaque
  /// image, top row first.
  static Image ReadBound(int width, int height);

 private:
  void Release();
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine::detail
