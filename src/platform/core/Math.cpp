/*
 * Builds quaternions from degrees and turns them back into Euler angles, with ToEuler wrapping its
 * results so that -90 reads as 270.
 */
#include "platform/core/Math.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979323846f;

float Wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0) r += 360.f;
  // A tiny negative such as -1e-6 rounds to exactly 360 after the addition; this brings it to 0.
  if (r >= 360.f) r -= 360.f;
  return r;
}
}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(Vec3 d) {
  // Applied z first, then x, then y: q = qy * qx * qz.
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vec3 Quat::ToEuler() const {
  // Inverse of Euler() for the y-x-z composition.
  float sinx = 2.f * (w * x - y * z);
  float ex;
  // Near 90 degrees of pitch, yaw and roll turn about one axis, so yaw takes both: Euler({90, 30,
  // 10}) reads back as about (90, 20, 0).
  if (std::fabs(sinx) >= 0.99999f) {
    ex = std::copysign(90.f, sinx);
    float ey = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z)) * kRadToDeg;
    return {Wrap360(ex), Wrap360(ey), 0.f};
  }
  ex = std::asin(sinx) * kRadToDeg;
  float ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y)) * kRadToDeg;
  float ez = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z)) * kRadToDeg;
  return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

}  // namespace engine
