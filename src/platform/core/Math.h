#pragma once
// Plain value types of the engine's public interface. Game code does its vector maths with these;
// the engine converts to its libraries' types internally.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

/// Two 32-bit floats; screen and canvas positions (x right, y up).
struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  // Every member compared, without branching: change checks in busy loops compare these often.
  friend bool operator==(Vec2 a, Vec2 b) { return (a.x == b.x) & (a.y == b.y); }
};

/// Three 32-bit floats. y is up; the floor lies in the x-z plane.
struct Vec3 {
  float x = 0, y = 0, z = 0;

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  Vec3& operator*=(float s) { return *this = *this * s; }
  friend bool operator==(Vec3 a, Vec3 b) { return (a.x == b.x) & (a.y == b.y) & (a.z == b.z); }

  static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  float Length() const { return std::sqrt(Dot(*this, *this)); }
  /// Unit vector in the same direction; the zero vector stays zero.
  Vec3 Normalized() const {
    float l = Length();
    return l > 1e-12f ? *this / l : Vec3{};
  }
  /// Reflects `v` about the plane with unit normal `n`.
  static Vec3 Reflect(Vec3 v, Vec3 n) { return v - n * (2.f * Dot(v, n)); }
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

/// RGBA colour, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color a, Color b) {
    return (a.r == b.r) & (a.g == b.g) & (a.b == b.b) & (a.a == b.a);
  }
};

/// Unit quaternion rotation. Euler angles are in degrees, applied z, then x, then y
/// (the usual order for a y-up world: roll, pitch, yaw).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat Identity() { return {}; }
  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat Euler(Vec3 degrees);
  /// Euler angles in degrees, each in [0, 360).
  Vec3 ToEuler() const;
  Quat Inverse() const { return {-x, -y, -z, w}; }
  // Defined here, inline: placements compose these on every read of a world position.
  friend Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Vec3::Cross(u, v) * 2.f;
    return v + t * q.w + Vec3::Cross(u, t);
  }
  friend bool operator==(Quat a, Quat b) {
    return (a.x == b.x) & (a.y == b.y) & (a.z == b.z) & (a.w == b.w);
  }
};

/// The bits of a float: for keys and checks that must tell 0 from -0 and one NaN from another.
inline uint32_t FloatBits(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

inline float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
  return Clamp(v, 0.f, 1.f);
}
/// a + (b - a) * t with t clamped to [0, 1].
/// `current` moved towards `target` by at most `maxDelta` (>= 0), never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
  const float remaining = target - current;
  if (remaining <= maxDelta && remaining >= -maxDelta) return target;
  return current + (remaining > 0 ? maxDelta : -maxDelta);
}

inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}

}  // namespace engine
