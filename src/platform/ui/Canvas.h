#pragma once
// The root of a screen-space UI tree. Its children are laid out in canvas units: a canvas is
// `referenceResolution` units big on a screen of that many pixels and scales with the screen,
// matching its width or height (or a blend) as `matchWidthOrHeight` says. With `fitWidth`, a
// screen narrower than the reference shape scales it to its width instead, so that everything
// laid out within the reference width stays on the screen.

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
  /// On a screen narrower than `referenceResolution`'s shape, scale to the screen's width when
  /// that is smaller than the blend: the canvas is then never narrower than the reference width.
  bool fitWidth = false;

  /// Pixels per canvas unit on a screen of this size.
  float ScaleFactor(int screenWidth, int screenHeight) const;

  static void Declare(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("fitWidth", &Canvas::fitWidth);
  }

 private:
  // The last answer and what it was worked out from: every health bar asks each frame.
  struct Scaled {
    int width, height;
    Vec2 reference;
    float match;
    bool fitWidth;
    float factor;
  };
  mutable Scaled scaled_{-1, -1, {}, 0, false, 1};
};

}  // namespace engine
