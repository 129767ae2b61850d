#pragma once
// Test support: how far apart two colours read. The contrast ratio is WCAG's, from the relative
// luminance of sRGB colours (1:1 to 21:1; text wants 4.5:1, shapes 3:1); the difference is the
// distance in CIELAB under D65 (CIE76: about 2 is barely seen, above 20 two colours are plainly
// different ones).

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace testing_support {

inline double LinearChannel(float c) {
  return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double RelativeLuminance(engine::Color c) {
  return 0.2126 * LinearChannel(c.r) + 0.7152 * LinearChannel(c.g) + 0.0722 * LinearChannel(c.b);
}

inline double ContrastRatio(engine::Color a, engine::Color b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// `top` drawn with its alpha over the opaque `bottom`.
inline engine::Color Over(engine::Color top, engine::Color bottom) {
  auto mix = [&](float t, float b) { return t * top.a + b * (1 - top.a); };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 1};
}

inline double ColourDifference(engine::Color a, engine::Color b) {
  auto lab = [](engine::Color c, double out[3]) {
    const double r = LinearChannel(c.r), g = LinearChannel(c.g), bl = LinearChannel(c.b);
    const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047,
                           0.2126 * r + 0.7152 * g + 0.0722 * bl,
                           (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883};
    double f[3];
    for (int i = 0; i < 3; ++i)
      f[i] = xyz[i] > 216.0 / 24389 ? std::cbrt(xyz[i]) : (24389.0 / 27 * xyz[i] + 16) / 116;
    out[0] = 116 * f[1] - 16;
    out[1] = 500 * (f[0] - f[1]);
    out[2] = 200 * (f[1] - f[2]);
  };
  double p[3], q[3];
  lab(a, p);
  lab(b, q);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                   (p[2] - q[2]) * (p[2] - q[2]));
}

}  // namespace testing_support
