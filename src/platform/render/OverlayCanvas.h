#pragma once
// Immediate-mode labels for developer overlays. Each frame, after the scene and its UI are
// drawn, the renderer hands a fresh canvas to every active component that is an OverlayDrawer;
// the labels they add are drawn on top of everything, in the order they were added.
//
// Overlay coordinates are screen pixels from the top-left corner (y downwards), as immediate-mode
// GUIs have them; font sizes are in pixels.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace engine {

/// Where a label's text sits inside its rectangle.
enum class LabelAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct OverlayLabel {
  /// Pixels from the top-left corner: min is the top-left of the rectangle, max its bottom-right.
  Rect rect;
  std::string text;
  float fontSize = 14;  ///< pixels
  Color color{1, 1, 1, 1};
  LabelAnchor anchor = LabelAnchor::UpperLeft;
};

class OverlayCanvas {
 public:
  OverlayCanvas(int width, int height) : width_(width), height_(height) {}
  /// Screen size in pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  /// Adds a label: `x`, `y` the top-left corner of its rectangle in pixels from the top-left of
  /// the screen, `w`, `h` its size.
  void Label(float x, float y, float w, float h, std::string text, float fontSize, Color color,
             LabelAnchor anchor = LabelAnchor::UpperLeft);
  const std::vector<OverlayLabel>& Labels() const { return labels_; }
  void Clear() { labels_.clear(); }

 private:
  int width_, height_;
  std::vector<OverlayLabel> labels_;
};

}  // namespace engine
