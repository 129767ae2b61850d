#pragma once
// The layout rectangle of a UI element, relative to its parent's rectangle (or to the canvas):
// the anchors pick a point or a stretch of the parent's rectangle (0..1 each way), `sizeDelta`
// is the size beyond the anchors' stretch, `anchoredPosition` moves the pivot from the anchors'
// reference point, and the pivot (0..1) is the point of the rectangle that is placed.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace engine {

/// An axis-aligned rectangle; min is the bottom-left corner.
struct Rect {
  Vec2 min, max;
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  /// Canvas units from the anchors' reference point to the pivot.
  Vec2 anchoredPosition{0, 0};
  /// Canvas units added to the anchors' stretch (the whole size for point anchors).
  Vec2 sizeDelta{100, 100};

  /// This rectangle inside a parent rectangle, both in the same units.
  Rect Layout(const Rect& parent) const;

  static void Declare(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
  }
};

}  // namespace engine
