#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFactor(int screenWidth, int screenHeight) const {
  const Scaled& k = scaled_;
  if (k.width == screenWidth && k.height == screenHeight && k.reference == referenceResolution &&
      k.match == matchWidthOrHeight && k.fitWidth == fitWidth)
    return k.factor;
  float rw = referenceResolution.x > 0 ? referenceResolution.x : 1.f;
  float rh = referenceResolution.y > 0 ? referenceResolution.y : 1.f;
  float lw = std::log2(static_cast<float>(screenWidth) / rw);
  float lh = std::log2(static_cast<float>(screenHeight) / rh);
  float m = Clamp01(matchWidthOrHeight);
  float factor = std::exp2(lw + (lh - lw) * m);
  // Only a screen strictly narrower than the reference shape: on one of that very shape the
  // blend stands as it is (the two differ in the last bit).
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  if (fitWidth && static_cast<double>(w) * rh < static_cast<double>(h) * rw)
    factor = std::min(factor, w / rw);
  scaled_ = {screenWidth, screenHeight, referenceResolution, matchWidthOrHeight, fitWidth, factor};
  return factor;
}

}  // namespace engine
