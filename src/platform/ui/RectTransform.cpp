/*
 * Places a rectangle by its pivot: centred point anchors and pivot in a parent 0 to 200 wide, with
 * size 100, give 50 to 150.
 */
#include "platform/ui/RectTransform.h"

namespace engine {

Rect RectTransform::Layout(const Rect& parent) const {
  Vec2 ps = parent.Size();
  Vec2 refMin = parent.min + ps * anchorMin;
  Vec2 refMax = parent.min + ps * anchorMax;
  Vec2 size = (refMax - refMin) + sizeDelta;
  Vec2 pivotPos = refMin + (refMax - refMin) * pivot + anchoredPosition;
  Rect r;
  r.min = pivotPos - size * pivot;
  r.max = r.min + size;
  return r;
}

}  // namespace engine
