#pragma once
// A sphere collider. Under a non-uniform scale the largest axis scale sets the radius.

#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  /// Centre of the sphere, local units.
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 center);
  /// Radius, local units, above 0 (a size of 0 or less is reported when the world builds the
  /// collider, as for every collider).
  float Radius() const { return radius_; }
  void SetRadius(float radius);

  ColliderShape Shape() const override;

  /// Level-data fields: the collider's, plus "center" and "radius".
  static void Declare(TypeBuilder<SphereCollider>& t);

 private:
  Vec3 center_;
  float radius_ = 0.5f;
};

}  // namespace engine
