#pragma once
// Draws a scene with OpenGL: the main camera's view of the lit meshes and figures, trails,
// particles and world texts, then the screen-space UI (every Canvas, back to front), then the
// immediate-mode overlay labels of the frame (Engine::GetOverlay). It needs a current GL 3.3 core
// (or GL ES 3.0) context: a Window's, or an OffscreenContext's. The engine attaches it at step 10
// of the frame:
//
//   engine.SetRenderHook([&](engine::Scene& s) { renderer->Render(s); });
//
// Drawing reads the scene and changes nothing in it. Meshes are drawn instanced, one draw call
// per primitive kind for all opaque copies whatever their materials; UI rectangles are batched
// and each text costs one call.

#include <memory>
#include <string>

#include "platform/render/Image.h"

namespace engine {

class Scene;

/// What the last frame drew.
struct RenderStats {
  int drawCalls = 0;      ///< GL draw calls of the frame
  int meshInstances = 0;  ///< primitives drawn, figure parts included
  int triangles = 0;      ///< of the meshes
  int texts = 0;          ///< UI, world and overlay texts
  int uiElements = 0;     ///< UI images and texts
  int particles = 0;      ///< live particles drawn
};

class SceneRenderer {
 public:
  /// Builds the shaders, meshes and font with the current GL context. Returns nullptr and sets
  /// `error` when there is no usable context or the font cannot be opened.
  static std::unique_ptr<SceneRenderer> Create(std::string& error);
  /// Frees its GL objects: call with its context current.
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Draws into the current framebuffer (the window), `width` x `height` pixels: the scene in
  /// the play area (PlayArea.h), bars beside it on a screen wider than that.
  void Render(Scene& scene, int width, int height);
  /// Draws at the engine's screen size (Input::ScreenWidth/ScreenHeight).
  void Render(Scene& scene);
  /// Draws into an offscreen framebuffer of that size and reads it back. On failure returns an
  /// empty image and sets `error` (when given).
  Image RenderToImage(Scene& scene, int width, int height, std::string* error = nullptr);
  /// Reads what the window's framebuffer holds (after Render, before the buffers swap).
  Image ReadScreen(int width, int height) const;
  /// Waits until the GL has finished every draw so far (benchmarks; read-backs wait by themselves).
  void Finish() const;
  /// Counts of the last Render.
  const RenderStats& Stats() const;

 private:
  SceneRenderer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
