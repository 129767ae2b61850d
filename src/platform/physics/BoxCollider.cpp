/*
 * Holds a box's centre and edge lengths and describes them to the physics through Shape(). Each
 * setter stores its value before calling ShapeChanged, because a rebuild reads Shape().
 */
#include "platform/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(Vec3 size) {
  size_ = size;
  ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center_;
  s.size = size_;
  return s;
}

void BoxCollider::Declare(TypeBuilder<BoxCollider>& t) {
  t.Inherit<Collider>().Field("center", &BoxCollider::center_).Field("size", &BoxCollider::size_);
}

}  // namespace engine
