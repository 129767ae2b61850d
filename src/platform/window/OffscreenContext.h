#pragma once
// A GL context without a display, for headless screenshots, tests and benchmarks: SDL's
// offscreen driver on EGL (Mesa's llvmpipe when there is no GPU). While it is current, a
// SceneRenderer draws into its own framebuffer (Render, at most its size) or into an offscreen
// target of any size (RenderToImage).

#include <memory>
#include <string>

namespace engine {

class OffscreenContext {
 public:
  /// Makes the context, with a framebuffer of `width` x `height` pixels, and makes it current.
  /// Returns nullptr and sets `error` when no GL 3.3 (or GL ES 3.0) context can be had.
  static std::unique_ptr<OffscreenContext> Create(std::string& error, int width = 16,
                                                  int height = 16);
  /// Destroys the context (free GL objects made with it before).
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  /// Makes this context current again (after another was used).
  void MakeCurrent();

 private:
  OffscreenContext() = default;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  bool videoStarted_ = false;
};

}  // namespace engine
