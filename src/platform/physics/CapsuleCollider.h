#pragma once
// A capsule collider: a cylinder with hemispherical caps, lying along one local axis.

#include <array>

#include "platform/physics/Collider.h"

namespace engine {

/// The local axis a capsule lies along.
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

template <>
struct EnumNames<CapsuleDirection> {
  static constexpr std::array names{"X", "Y", "Z"};
};

class CapsuleCollider : public Collider {
 public:
  /// Centre of the capsule, local units.
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 center);
  /// Radius of the caps and the cylinder, local units, above 0 (a radius of 0 or less is reported
  /// when the world builds the collider, as for every collider).
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  /// Length from end to end, caps included, local units; below twice the radius it is a sphere.
  float Height() const { return height_; }
  void SetHeight(float height);
  CapsuleDirection Direction() const { return direction_; }
  void SetDirection(CapsuleDirection direction);

  ColliderShape Shape() const override;

  /// Level-data fields: the collider's, plus "center", "radius", "height" and "direction"
  /// ("X", "Y" or "Z", or 0 to 2).
  static void Declare(TypeBuilder<CapsuleCollider>& t);

 private:
  Vec3 center_;
  float radius_ = 0.5f;
  float height_ = 2;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace engine
