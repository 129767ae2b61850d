#pragma once
// Implemented by components that draw immediate-mode labels (see OverlayCanvas.h):
//
//   class FPS : public engine::Component, public engine::OverlayDrawer {
//     void OnOverlay(engine::OverlayCanvas& canvas) override { canvas.Label(...); }
//   };

namespace engine {

class OverlayCanvas;

class OverlayDrawer {
 public:
  virtual ~OverlayDrawer() = default;
  /// Called once per drawn frame, after the scene's UI, while the component is active. Add labels
  /// only; do not create or destroy entities here.
  virtual void OnOverlay(OverlayCanvas& canvas) = 0;
};

}  // namespace engine
