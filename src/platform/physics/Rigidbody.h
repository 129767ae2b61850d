#pragma once
// A rigid body: makes its entity's colliders (on the entity and its children) one moving body.
//
// Dynamic bodies are moved by the simulation and write their world placement back to the entity
// after every physics step; setting the entity's placement in code moves (teleports) the body.
// Kinematic bodies are moved by their entity's placement, read before every step; they push
// dynamic bodies but are not pushed. Every setter is callable from any callback.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace engine {

namespace detail {
struct BodyRecord;
class WorldImpl;
}  // namespace detail

/// How AddForce and AddTorque apply their vector.
enum class ForceMode {
  Force = 0,           ///< newtons (newton metres), spread over the next step, mass-dependent
  Acceleration = 1,    ///< units/s² (rad/s²) over the next step, whatever the mass
  Impulse = 2,         ///< an instant change of momentum, mass-dependent
  VelocityChange = 3,  ///< an instant change of velocity, whatever the mass
};

/// Axis locks of a rigid body, combined with |. Position locks are along world axes; rotation
/// locks stop turning about world axes.
enum RigidbodyConstraints : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 0,
  kFreezePositionY = 1u << 1,
  kFreezePositionZ = 1u << 2,
  kFreezeRotationX = 1u << 3,
  kFreezeRotationY = 1u << 4,
  kFreezeRotationZ = 1u << 5,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  // --- motion ---------------------------------------------------------------------------------
  /// Linear velocity, world units per second. Components along frozen axes read and write as 0.
  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  /// Angular velocity, radians per second about world axes.
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(Vec3 velocity);
  /// Highest angular speed, radians per second; faster turning is slowed to it after each step.
  float MaxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  /// Adds a force through the centre of mass (see ForceMode for units). Dynamic bodies only.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// Adds a torque about the centre of mass (see ForceMode for units). Dynamic bodies only.
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  /// The entity's world position and rotation; setting them teleports a dynamic body.
  Vec3 Position() const;
  void SetPosition(Vec3 position);
  Quat Rotation() const;
  void SetRotation(Quat rotation);

  // --- settings -------------------------------------------------------------------------------
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  /// The frozen axes, a combination of RigidbodyConstraints. Freezing an axis also zeroes the
  /// velocity along it.
  uint32_t Constraints() const;
  void SetConstraints(uint32_t constraints);
  /// Mass in kilograms, above 0 (used by dynamic bodies only).
  float Mass() const { return mass_; }
  void SetMass(float mass);
  /// Linear drag per second: each step the velocity is divided by (1 + drag × 0.02).
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  /// Angular drag per second, applied like Drag to the angular velocity.
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);
  /// Continuous collision detection: a fast body is stopped at the first surface on its way
  /// within a step instead of passing through thin walls. For small, fast bodies such as balls.
  bool ContinuousCollision() const { return continuousCollision_; }
  void SetContinuousCollision(bool on);

  void OnActivated() override;
  void OnDeactivated() override;

  /// Level-data fields: "mass", "useGravity", "isKinematic", "freezePositionX" (Y, Z),
  /// "freezeRotationX" (Y, Z), "drag", "angularDrag", "velocity", "angularVelocity",
  /// "maxAngularVelocity", "continuousCollision".
  static void Declare(TypeBuilder<Rigidbody>& t);

 private:
  friend class detail::WorldImpl;

  float mass_ = 1;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezePositionX_ = false, freezePositionY_ = false, freezePositionZ_ = false;
  bool freezeRotationX_ = false, freezeRotationY_ = false, freezeRotationZ_ = false;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  // The velocities while the body is out of the world (the level-data start values, or the
  // values it had when its entity was switched off).
  Vec3 velocity_;
  Vec3 angularVelocity_;
  float maxAngularVelocity_ = 7;
  bool continuousCollision_ = false;
  detail::BodyRecord* record_ = nullptr;  // set while the physics world holds the body
};

}  // namespace engine
