#pragma once
// A box collider: an oriented box with a centre and edge lengths in its entity's local space.

#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  /// Centre of the box, local units.
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 center);
  /// Full edge lengths along the local axes, local units (negative values count as positive; an
  /// edge of 0 is reported when the world builds the collider, as for every collider).
  Vec3 Size() const { return size_; }
  void SetSize(Vec3 size);

  ColliderShape Shape() const override;

  /// Level-data fields: the collider's, plus "center" and "size".
  static void Declare(TypeBuilder<BoxCollider>& t);

 private:
  Vec3 center_;
  Vec3 size_{1, 1, 1};
};

}  // namespace engine
