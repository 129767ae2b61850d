#pragma once
// The physics world of one scene. Rigid bodies and colliders register themselves here when
// their entity becomes active; the engine steps it once per fixed step and then has it deliver
// the step's contact and trigger callbacks.
//
// Events of a step, delivered by DispatchEvents in this order: first the ends and exits caused by
// colliders that left the physics since the last dispatch (switched off, deactivated, destroyed),
// then every touching pair of the step sorted by the ids of its two colliders (entity serial,
// then the collider's place among the entity's components). Each pair gives one event: contact
// begin, persist or end, or trigger enter or exit; it goes to the collider with the lower id, then
// to the other, and for a collider on a child of a rigid body also to the body's entity. A pair
// produces events only when at least one side moves with a rigid body (dynamic or kinematic).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Scene;
class Entity;
class Collider;
class Rigidbody;
namespace detail {
class WorldImpl;
}

class PhysicsWorld {
 public:
  /// Every layer bit set: a query mask that matches all layers.
  static constexpr uint32_t kAllLayers = 0xffffffffu;
  /// The most colliders a scene holds (a ball, a cube, a wall, a trigger: one each; a body is
  /// made of its colliders). Bodies piled on one another cost pairs with the square of their
  /// number: a scene file with more is refused at load, and a copy that would take the world
  /// past it is not spawned.
  static constexpr size_t kMaxColliders = 4096;
  /// The most pairs of colliders whose bounds overlap (each holds its contacts) the world keeps.
  /// Past it, new pairs do not form and their colliders pass through each other; the first
  /// refusal writes one log line.
  static constexpr size_t kMaxContactPairs = 32768;

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One simulation step of `dt` seconds (always the 0.02 s fixed step): bodies and colliders
  /// take up their entities' placements, Bullet steps once, dynamic bodies write theirs back.
  void Step(float dt);
  /// Delivers the contact and trigger callbacks of the last step, in a stable order.
  void DispatchEvents();

  // --- queries --------------------------------------------------------------------------------
  /// Every enabled collider that overlaps the sphere and whose entity's layer is in `layerMask`
  /// (bit n for layer n), each once, sorted by collider id. Triggers count when
  /// `queriesHitTriggers` is true. The pointers are good until the end of the frame. Callable from
  /// any callback; it sees the placements entities have at the time of the call.
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers);
  /// Number of collider pairs touching after the last step (for diagnostics).
  size_t TouchingPairCount() const;
  /// Colliders in the physics now (enabled, on active entities).
  size_t ColliderCount() const;
  /// The collider components of these entities, active or not: what they would bring into the
  /// physics.
  static size_t CollidersOf(const std::vector<Entity*>& entities);

  // --- settings (level data: the scene file's "physics" object) -------------------------------
  /// Whether queries report trigger colliders. Read at each query.
  bool queriesHitTriggers = true;
  /// Acceleration of bodies that use gravity, units/s²; (0, -9.81, 0) by default.
  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);
  /// Whether colliders on layers `a` and `b` (0..31) meet. All pairs meet by default. The
  /// matrix is symmetric; a change applies to pairs that start touching after it.
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool collide);

  // --- registration (called by Rigidbody and the colliders) -----------------------------------
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);

  /// The implementation, for the physics components' own sources.
  detail::WorldImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<detail::WorldImpl> impl_;
};

}  // namespace engine
