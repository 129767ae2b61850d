#include "platform/ui/PlayArea.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect PlayAreaOf(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Compared in doubles: the integer product of two large sizes could overflow.
  if (static_cast<double>(width) <= static_cast<double>(height) * kPlayAreaMaxAspect)
    return {0, 0, width, height};
  const int w = std::clamp(static_cast<int>(std::lround(height * kPlayAreaMaxAspect)), 1, width);
  // The bars share what is left; an odd pixel goes to the right one.
  return {(width - w) / 2, 0, w, height};
}

}  // namespace engine
