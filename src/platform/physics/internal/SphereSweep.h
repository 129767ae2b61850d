#pragma once
// Internal: the time of impact of a sphere moving in a straight line against one collision shape,
// for the continuous collision of fast bodies.
//
// It advances the sphere the way Bullet's continuous convex cast does (conservative advancement:
// step by the remaining gap over the approach speed along the current normal, until the gap is
// under a millimetre), but measures each gap in closed form for the shapes this engine builds
// (boxes, spheres, capsules and compounds of them) instead of running GJK on the pair. Bullet's
// rounding of box edges by the collision margin is kept, so contacts come out where Bullet's own
// narrowphase puts them.

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

struct SphereSweepHit {
  btScalar fraction = 1;  // of the motion, at the first touch
  btVector3 normal;       // unit, world, pointing from the shape towards the sphere
  btVector3 point;        // world, on the shape's surface
};

enum class SphereSweepOutcome { Miss, Hit, Unsupported };

/// Sweeps a sphere of `radius` from `from` to `to` (world centres) against `shape` placed at
/// `at`. Unsupported for shape types it has no closed-form distance for: ask Bullet then.
/// A sphere already touching and moving in reports a hit at 0; moving away or along, a miss.
SphereSweepOutcome SweepSphere(btScalar radius, const btVector3& from, const btVector3& to,
                               const btCollisionShape& shape, const btTransform& at,
                               SphereSweepHit& hit);

}  // namespace engine::detail
