#pragma once
// Immediate-mode labels for developer overlays. Components draw them from `OnOverlay`; the
// renderer draws the frame's labels over everything and then clears them.

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct OverlayLabel {
  /// Pixels from the top-left corner of the screen: x, y, width, height.
  float x = 0, y = 0, width = 0, height = 0;
  std::string text;
  /// Pixel height of the font.
  int fontSize = 14;
  Color color{0, 0, 0, 1};
  /// Filled behind the label's whole rectangle, so the text reads on any scene; alpha 0: none.
  Color background{0, 0, 0, 0};
};

class Overlay {
 public:
  /// Adds a label anchored to the upper left of its rectangle. Later labels draw over earlier ones.
  void Label(const OverlayLabel& label) { labels_.push_back(label); }
  /// Adds `text` in rows of `row`'s look, the first at `row`'s rectangle and each next one
  /// `row.height` lower, broken at spaces so that a row holds about `row.width` pixels of text
  /// (0.6 of the font size per character, at least 20 characters). The rows together hold the
  /// text exactly. Returns the y just below the last row.
  float Paragraph(OverlayLabel row, std::string text);
  const std::vector<OverlayLabel>& Labels() const { return labels_; }
  void Clear() { labels_.clear(); }

 private:
  std::vector<OverlayLabel> labels_;
};

}  // namespace engine
