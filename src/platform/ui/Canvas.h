#pragma once
// The root of a screen-space UI tree. Its children are laid out in canvas units: a canvas is
// `referenceResolution` units big on a screen of that many pixels and scales with the screen,
// matching its width or height (or a blend) as `matchWidthOrHeight` says.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace engine {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  /// 0 matches the screen width, 1 the height, between blends them (logarithmically).
  float matchWidthOrHeight = 0.5f;
  /// Canvases with a higher order draw on top and take pointer events first.
  int sortingOrder = 0;

  /// Pixels per canvas unit on a screen of this size.
  float ScaleFactor(int screenWidth, int screenHeight) const;

  static void Declare(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
  }

 private:
  // The last answer and what it was worked out from: every health bar asks each frame.
  struct Scaled {
    int width, height;
    Vec2 reference;
    float match;
    float factor;
  };
  mutable Scaled scaled_{-1, -1, {}, 0, 1};
};

}  // namespace engine
