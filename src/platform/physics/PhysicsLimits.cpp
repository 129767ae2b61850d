/*
 * Refuses scenes with too many colliders or too many overlapping pairs. Each collider is reduced
 * to a world-space bounding sphere, and a sweep over the sorted spheres counts the pairs. The
 * collider count is tested first, which bounds the sweep's quadratic worst case.
 */
#include "platform/physics/PhysicsLimits.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Entity.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {

struct Bound {
  Vec3 center;
  float radius;
  const Rigidbody* body;  // nullptr: static
};

Bound BoundOf(const Collider& c) {
  const Entity& e = c.GetEntity();
  const ColliderShape s = c.Shape();
  const Vec3 scale = e.LossyScale();
  // Taking the largest axis scale keeps the sphere around the volume when the scale is uneven;
  // fabs handles mirrored entities.
  const float grow = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  float r = s.radius;
  // Half the diagonal reaches the corners: a 1 x 1 x 1 box gives about 0.87.
  if (s.kind == ColliderShape::Kind::Box) r = 0.5f * s.size.Length();
  if (s.kind == ColliderShape::Kind::Capsule) r = std::max(s.radius, 0.5f * s.height);
  return {e.Position() + e.Rotation() * (s.center * scale), std::fabs(r) * grow,
          c.AttachedRigidbody()};
}

// Pairs of overlapping bounds, counted up to `most` + 1: a sweep along x over the bounds
// sorted by their lowest x.
size_t OverlappingPairs(std::vector<Bound>& bounds, size_t most) {
  std::sort(bounds.begin(), bounds.end(), [](const Bound& a, const Bound& b) {
    return a.center.x - a.radius < b.center.x - b.radius;
  });
  size_t pairs = 0;
  for (size_t i = 0; i < bounds.size(); ++i) {
    const Bound& a = bounds[i];
    for (size_t j = i + 1; j < bounds.size(); ++j) {
      const Bound& b = bounds[j];
      // Later bounds start no further left, so none of them can reach a either. With a spanning -1
      // to 1, a b that starts at 2 ends the inner loop.
      if (b.center.x - b.radius > a.center.x + a.radius) break;
      if (!a.body && !b.body) continue;  // two static colliders never meet
      if (a.body == b.body) continue;    // parts of one body
      const float reach = a.radius + b.radius;
      const Vec3 d = a.center - b.center;
      // Compares squares to avoid a root. Spheres that just touch count: radii 1 and 1 with
      // centres 2 apart give 4 > 4, which is false.
      if (Vec3::Dot(d, d) > reach * reach) continue;
      // The caller only asks whether the limit is passed, so a large pile is not counted to its
      // end.
      if (++pairs > most) return pairs;
    }
  }
  return pairs;
}

}  // namespace

std::string CheckPhysicsLimits(const std::vector<Entity*>& entities) {
  std::vector<Bound> bounds;
  for (const Entity* e : entities)
    for (const auto& c : e->Components())
      if (const auto* collider = dynamic_cast<const Collider*>(c.get()))
        bounds.push_back(BoundOf(*collider));
  if (bounds.size() > PhysicsWorld::kMaxColliders)
    return std::to_string(bounds.size()) + " colliders, the most a scene holds is " +
           std::to_string(PhysicsWorld::kMaxColliders);
  if (OverlappingPairs(bounds, PhysicsWorld::kMaxContactPairs) > PhysicsWorld::kMaxContactPairs)
    return "more than " + std::to_string(PhysicsWorld::kMaxContactPairs) +
           " pairs of colliders overlap where they are placed, the most a scene keeps (bodies "
           "piled on one another)";
  return {};
}

}  // namespace engine
