/*
 * Stores each label as a rectangle with its far corner computed from the size, in call order.
 */
#include "platform/render/OverlayCanvas.h"

namespace engine {

void OverlayCanvas::Label(float x, float y, float w, float h, std::string text, float fontSize,
                          Color color, LabelAnchor anchor) {
  labels_.push_back({Rect{{x, y}, {x + w, y + h}}, std::move(text), fontSize, color, anchor});
}

}  // namespace engine
