#pragma once
// The base of the box, sphere and capsule colliders: a solid or trigger volume on an entity.
//
// A collider with a Rigidbody on its entity or an ancestor moves with that body; a solid one is
// part of the body's shape. Without a body it is static and follows its entity's world placement
// before every physics step. The volume is scaled by the entity's world scale.
//
// A collider takes part in the physics while its entity is active and `Enabled()` is true.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderRecord;
class WorldImpl;
}  // namespace detail

/// The volume of a collider in its entity's local space, before the entity's scale.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  /// Centre of the volume, local units.
  Vec3 center;
  /// Box: full edge lengths along the local axes.
  Vec3 size{1, 1, 1};
  /// Sphere and capsule radius.
  float radius = 0.5f;
  /// Capsule: length from end to end, caps included.
  float height = 2;
  /// Capsule: the local axis it lies along (0 x, 1 y, 2 z).
  int axis = 1;
  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Component {
 public:
  Collider() = default;
  ~Collider() override;

  /// A trigger reports overlaps (OnTriggerEnter / OnTriggerExit) and never pushes anything.
  /// Switching it ends the collider's current contacts and overlaps. Callable from callbacks.
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  /// A disabled collider is out of the physics: switching it off ends its contacts and overlaps
  /// (the other side gets OnContactEnd / OnTriggerExit after the next step), at once. Callable from
  /// callbacks.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Friction coefficient, 0 or more; two surfaces combine as the product of theirs.
  float Friction() const { return friction_; }
  void SetFriction(float friction);
  /// Restitution, 0 (no bounce) to 1; two surfaces combine as the product of theirs.
  float Bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  /// The rigid body this collider moves with (on its entity or the nearest ancestor), or nullptr
  /// for a static collider.
  Rigidbody* AttachedRigidbody() const;
  /// The volume, read by the physics when it builds the collider's shape.
  virtual ColliderShape Shape() const = 0;

  void OnActivated() override;
  void OnDeactivated() override;

  /// Level-data fields shared by every collider: "isTrigger", "enabled", "friction", "bounciness".
  static void Declare(TypeBuilder<Collider>& t);

 protected:
  /// Subclasses call this when their volume changed; the shape is rebuilt before the next step.
  void ShapeChanged();

 private:
  friend class detail::WorldImpl;
  void Register();
  void Unregister();

  bool isTrigger_ = false;
  bool enabled_ = true;
  float friction_ = 0.6f;
  float bounciness_ = 0;
  bool live_ = false;                         // between OnActivated and OnDeactivated
  detail::ColliderRecord* record_ = nullptr;  // set while the physics world holds the collider
};

}  // namespace engine
