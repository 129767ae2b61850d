/*
 * Computes pixels per canvas unit, reusing the last answer until the screen size or a setting
 * changes.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

namespace engine {

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
  const Scaled& k = scaled_;
  if (k.width == screenWidth && k.height == screenHeight && k.reference == referenceResolution &&
      k.match == matchWidthOrHeight)
    return k.factor;
  // A zero reference would divide by zero, and a negative ratio has no logarithm.
  float rw = referenceResolution.x > 0 ? referenceResolution.x : 1.f;
  float rh = referenceResolution.y > 0 ? referenceResolution.y : 1.f;
  float lw = std::log2(static_cast<float>(screenWidth) / rw);
  float lh = std::log2(static_cast<float>(screenHeight) / rh);
  float m = Clamp01(matchWidthOrHeight);
  // Opposite ratios cancel: double width and half height at 0.5 give exp2(1 + (-1 - 1) * 0.5) = 1.
  const float factor = std::exp2(lw + (lh - lw) * m);
  scaled_ = {screenWidth, screenHeight, referenceResolution, matchWidthOrHeight, factor};
  return factor;
}

}  // namespace engine
