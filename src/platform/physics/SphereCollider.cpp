/*
 * Holds a sphere's centre and radius in local units and packs them into a ColliderShape on
 * request; each setter stores its value before calling ShapeChanged, so the new size is already in
 * place.
 */
#include "platform/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetCenter(Vec3 center) {
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center_;
  s.radius = radius_;
  return s;
}

void SphereCollider::Declare(TypeBuilder<SphereCollider>& t) {
  t.Inherit<Collider>()
      .Field("center", &SphereCollider::center_)
      .Field("radius", &SphereCollider::radius_);
}

}  // namespace engine
