/*
 * Keeps a capsule's dimensions and hands them to the physics as a ColliderShape. Each setter
 * stores its value unchecked, then calls ShapeChanged so that the shape is rebuilt before the next
 * step.
 */
#include "platform/physics/CapsuleCollider.h"

namespace engine {

void CapsuleCollider::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
  direction_ = direction;
  ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center_;
  s.radius = radius_;
  s.height = height_;
  // The cast relies on CapsuleDirection numbering X, Y and Z as 0, 1 and 2, which is how
  // ColliderShape::axis counts.
  s.axis = static_cast<int>(direction_);
  return s;
}

void CapsuleCollider::Declare(TypeBuilder<CapsuleCollider>& t) {
  t.Inherit<Collider>()
      .Field("center", &CapsuleCollider::center_)
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_);
}

}  // namespace engine
