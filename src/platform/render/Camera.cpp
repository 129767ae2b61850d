/*
 * Converts between world and screen points for a camera looking along its entity's +Z axis, and
 * picks a scene's main camera. Both directions share one cached half-angle tangent, widened for
 * narrow screens, so they stay inverses. The const methods refresh these caches themselves when
 * the field of view or rotation changes.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
}  // namespace

float Camera::TanHalfFov() const {
  // NaN never equals itself, so a NaN field of view is worked out every time, as it was given.
  if (!(fieldOfView == tanFovFor_)) {
    tanFov_ = std::tan(Clamp(fieldOfView, 1.f, 179.f) * kDegToRad * 0.5f);
    tanFovFor_ = fieldOfView;
  }
  return tanFov_;
}

float Camera::TanHalfFov(float aspect) const {
  float t = TanHalfFov();
  // Below minAspect the vertical extent grows so the horizontal one stays fixed: with minAspect
  // 1.5 and aspect 0.75, t doubles and t * aspect is unchanged.
  return aspect > 0.f && aspect < minAspect ? t * (minAspect / aspect) : t;
}

void Camera::KeepAxes(Quat r) const {
  right_ = r * Vec3{1, 0, 0};
  up_ = r * Vec3{0, 1, 0};
  forward_ = r * Vec3{0, 0, 1};
  // Stored with the axes, so the caller's comparison detects the next rotation.
  axesFor_ = r;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int width, int height) const {
  const Entity& e = GetEntity();
  Vec3 d = world - e.Position();
  const Quat r = e.Rotation();
  if (!(r == axesFor_)) KeepAxes(r);
  float x = Vec3::Dot(d, right_), y = Vec3::Dot(d, up_), z = Vec3::Dot(d, forward_);
  float w = static_cast<float>(width), h = static_cast<float>(height);
  float t = TanHalfFov(w / h);
  // A point in the camera's plane has no screen position; keep the arithmetic finite.
  float depth = std::fabs(z) < 1e-6f ? std::copysign(1e-6f, z) : z;
  float ndcX = x / (depth * t * (w / h));
  float ndcY = y / (depth * t);
  // Returns the unclamped depth; it is negative behind the camera.
  return {(ndcX + 1.f) * 0.5f * w, (ndcY + 1.f) * 0.5f * h, z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Input& in = GetEngine().GetInput();
  return WorldToScreenPoint(world, in.ScreenWidth(), in.ScreenHeight());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen, int width, int height) const {
  const Entity& e = GetEntity();
  float w = static_cast<float>(width), h = static_cast<float>(height);
  float t = TanHalfFov(w / h);
  float ndcX = screen.x / w * 2.f - 1.f;
  float ndcY = screen.y / h * 2.f - 1.f;
  // Screen z is depth along forward, not distance: at 800x600 with t 0.5, pixel (800, 300) at
  // depth 10 gives local (6.67, 0, 10).
  Vec3 local{ndcX * screen.z * t * (w / h), ndcY * screen.z * t, screen.z};
  return e.Position() + e.Rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Input& in = GetEngine().GetInput();
  return ScreenToWorldPoint(screen, in.ScreenWidth(), in.ScreenHeight());
}

Camera* Camera::Main(const Scene& scene) {
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  scene.ForEachActive([&](Entity* e) {
    // The first tagged camera visited wins; later entities are skipped.
    if (tagged) return;
    Camera* c = e->GetComponent<Camera>();
    if (!c) return;
    if (!first) first = c;
    if (e->Tag() == "MainCamera") tagged = c;
  });
  // Null when no active entity has a camera.
  return tagged ? tagged : first;
}

}  // namespace engine
