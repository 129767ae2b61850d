#pragma once
// Internal: what the physics world keeps per collider, per rigid body and per Bullet object.
// Only physics sources include this header.

#include <btBulletDynamicsCommon.h>

#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Handles.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace engine {
class Entity;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

/// Stable id of a collider: its entity's serial, then its place among the entity's components,
/// packed into one number. Identical runs give identical ids, so everything ordered by them is
/// ordered the same way.
struct ColliderKey {
  uint64_t packed = 0;
  ColliderKey() = default;
  ColliderKey(uint64_t serial, uint32_t slot) : packed(serial << 16 | (slot & 0xffffu)) {}
  uint64_t Serial() const { return packed >> 16; }
  static ColliderKey FromPacked(uint64_t p) {
    ColliderKey k;
    k.packed = p;
    return k;
  }
  friend auto operator<=>(const ColliderKey&, const ColliderKey&) = default;
};

struct BodyRecord;
struct ColliderRecord;

/// A Bullet object's user index, read by the pair filter: the layer in bits 0 to 4, and these.
constexpr int kFilterHasBody = 1 << 5;      // it is or moves with a rigid body
constexpr int kFilterHasCollider = 1 << 6;  // it has a shape (a body without colliders has none)

/// One Bullet collision object: a rigid body's (its solid colliders form its shape) or a single
/// collider's (a static solid, or any trigger). Bullet's user pointer points back here.
struct PhysObject {
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a rigid body's object
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> children;  // of a compound shape
  /// The colliders the shape is made of, by compound child index (one for a single shape).
  std::vector<ColliderRecord*> colliders;
  /// The rigid body this object belongs to or moves with; nullptr for a static collider.
  BodyRecord* body = nullptr;
  bool inWorld = false;
  /// The layer the pair filter reads: the rigid body's entity's, or the collider's entity's.
  int layer = 0;
  /// Bullet placement = entity placement × offset (a single shape's centre).
  btTransform offset = btTransform::getIdentity();
  bool offsetIsIdentity = true;
  /// The entity placement last taken up (or, for a dynamic body, last written back).
  Vec3 placedPosition;
  Quat placedRotation;
  /// Angle a dynamic body has turned since its rotation was last written back, radians.
  float unwrittenTurn = 0;
  /// The number of the step before which its placement or shape last changed.
  uint64_t movedAt = 0;
  /// The shape the broadphase box of a static or kinematic object was last computed for.
  const btCollisionShape* aabbShape = nullptr;

  ColliderRecord* ColliderAt(int index) const {
    const size_t i = index < 0 ? 0 : static_cast<size_t>(index);
    return i < colliders.size() ? colliders[i] : nullptr;
  }
};

/// A registered collider.
struct ColliderRecord {
  Collider* collider = nullptr;
  Entity* entity = nullptr;
  ColliderKey key;
  /// Its place among the registered colliders in key order, for sorting contacts, and the
  /// numbering it belongs to (beside the key: the contact pass reads them together).
  uint32_t rank = 0;
  uint32_t rankEpoch = 0;
  bool trigger = false;  // the flag it was registered with (a change re-registers it)
  /// The rigid body it moves with, found when it was attached; nullptr when static.
  BodyRecord* owner = nullptr;
  /// Built into a Bullet object (its own, or its owner's shape).
  bool attached = false;
  /// Its own object: static solids and every trigger.
  std::unique_ptr<PhysObject> own;
  /// Handles to it and to its body's entity (when that is another entity), for its events.
  ComponentRef<Collider> ref;
  EntityRef bodyEntity;
  /// What its shape was built from, compared before each step to notice changes.
  Vec3 builtScale;
  btTransform builtLocal = btTransform::getIdentity();  // a compound child's place in its body
  bool shapeDirty = false;
  /// Left the physics while events naming it were waiting; freed after they are delivered.
  bool removed = false;
  /// Its zero size has been reported (once is enough while a tween scales it up from 0).
  bool warned = false;
};

/// A registered rigid body.
struct BodyRecord {
  /// Tells the pair filter which objects belong to this body (0 is never used).
  int id = 0;
  Rigidbody* rb = nullptr;
  Entity* entity = nullptr;
  PhysObject obj;
  btRigidBody* Body() const { return static_cast<btRigidBody*>(obj.object.get()); }
  /// Its colliders or settings changed: rebuilt (and re-added) before the next step.
  bool rebuild = true;
  /// Its single collider's entity was rescaled: the shape is resized in place before the next
  /// step (the body stays in the world with its contacts).
  bool rescale = false;
  /// Took the colliders of its subtree from statics or ancestor bodies.
  bool claimed = false;
  bool kinematic = false;  // as built
  float innerRadius = 0;   // smallest half-thickness of its shape, for continuous collision
  /// Forces and torques added since the last step, by mode; applied just before the next one.
  Vec3 force, acceleration, impulse, velocityChange;
  Vec3 torque, angularAcceleration, torqueImpulse, angularVelocityChange;
  bool pendingForces = false;
  void ClearForces() {
    force = acceleration = impulse = velocityChange = {};
    torque = angularAcceleration = torqueImpulse = angularVelocityChange = {};
  }
};

}  // namespace engine::detail
