#include "platform/physics/internal/SphereSweep.h"

#include <cmath>

namespace engine::detail {

namespace {

// The gap at which the advancement stops, and its most steps: Bullet's own figures.
constexpr btScalar kTouchGap = 0.001f;
constexpr int kMaxSteps = 64;

// Signed distance from a point to a convex shape's surface, with the outward normal there, in the
// shape's own frame.
struct Gap {
  btScalar distance;
  btVector3 normal;
};

// A box whose edges are rounded by `margin`: the core box grown by the margin.
Gap BoxGap(const btVector3& p, const btVector3& core, btScalar margin) {
  btVector3 q(btClamped(p.x(), -core.x(), core.x()), btClamped(p.y(), -core.y(), core.y()),
              btClamped(p.z(), -core.z(), core.z()));
  btVector3 d = p - q;
  btScalar len2 = d.length2();
  if (len2 > 0) {
    btScalar len = btSqrt(len2);
    return {len - margin, d / len};
  }
  // Inside the core: out through the nearest face.
  int axis = 0;
  btScalar depth = core.x() - std::fabs(p.x());
  for (int i = 1; i < 3; ++i) {
    btScalar di = core[i] - std::fabs(p[i]);
    if (di < depth) {
      depth = di;
      axis = i;
    }
  }
  btVector3 n(0, 0, 0);
  n[axis] = p[axis] < 0 ? -1 : 1;
  return {-depth - margin, n};
}

// A segment of half length `half` along `axis`, grown by `radius` (a capsule; a sphere when half
// is 0).
Gap SegmentGap(const btVector3& p, int axis, btScalar half, btScalar radius) {
  btVector3 q(0, 0, 0);
  q[axis] = btClamped(p[axis], -half, half);
  btVector3 d = p - q;
  btScalar len2 = d.length2();
  if (len2 > 0) {
    btScalar len = btSqrt(len2);
    return {len - radius, d / len};
  }
  btVector3 n(0, 0, 0);
  n[(axis + 1) % 3] = 1;  // at the very core any direction is as near
  return {-radius, n};
}

enum class Kind { Box, Segment };

struct Convex {
  Kind kind;
  btVector3 core;  // box half extents without the margin
  btScalar margin;
  int axis;
  btScalar half;
  Gap At(const btVector3& p) const {
    return kind == Kind::Box ? BoxGap(p, core, margin) : SegmentGap(p, axis, half, margin);
  }
};

bool Describe(const btCollisionShape& shape, Convex& out) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const auto& box = static_cast<const btBoxShape&>(shape);
      out = {Kind::Box, box.getHalfExtentsWithoutMargin(), box.getMargin(), 0, 0};
      return true;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const auto& sphere = static_cast<const btSphereShape&>(shape);
      out = {Kind::Segment, btVector3(0, 0, 0), sphere.getRadius(), 1, 0};
      return true;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(shape);
      out = {Kind::Segment, btVector3(0, 0, 0), capsule.getRadius(), capsule.getUpAxis(),
             capsule.getHalfHeight()};
      return true;
    }
    default:
      return false;
  }
}

// Conservative advancement of the sphere's centre from `a` by `motion` (shape frame). `approach`
// is the speed towards the surface along its normal, per whole motion.
bool Advance(const Convex& c, btScalar radius, const btVector3& a, const btVector3& motion,
             btScalar& lambda, Gap& gap) {
  lambda = 0;
  gap = c.At(a);
  btScalar dist = gap.distance - radius;
  if (-motion.dot(gap.normal) <= SIMD_EPSILON) return false;  // moving away or along
  btScalar last = 0;
  for (int steps = 0; dist > kTouchGap;) {
    const btScalar approach = -motion.dot(gap.normal);
    if (approach <= SIMD_EPSILON) return false;
    lambda += dist / approach;
    if (lambda > 1 || lambda <= last) return false;
    last = lambda;
    gap = c.At(a + motion * lambda);
    dist = gap.distance - radius;
    if (++steps > kMaxSteps) return false;
  }
  return true;
}

SphereSweepOutcome SweepConvex(btScalar radius, const btVector3& from, const btVector3& to,
                               const btCollisionShape& shape, const btTransform& at,
                               SphereSweepHit& hit) {
  Convex c;
  if (!Describe(shape, c)) return SphereSweepOutcome::Unsupported;
  const btVector3 a = at.invXform(from);
  const btVector3 motion = at.invXform(to) - a;
  btScalar lambda = 0;
  Gap gap;
  if (!Advance(c, radius, a, motion, lambda, gap)) return SphereSweepOutcome::Miss;
  const btVector3 centre = a + motion * lambda;
  hit.fraction = lambda;
  hit.normal = at.getBasis() * gap.normal;
  hit.point = at * (centre - gap.normal * gap.distance);
  return SphereSweepOutcome::Hit;
}

}  // namespace

SphereSweepOutcome SweepSphere(btScalar radius, const btVector3& from, const btVector3& to,
                               const btCollisionShape& shape, const btTransform& at,
                               SphereSweepHit& hit) {
  if (shape.getShapeType() == EMPTY_SHAPE_PROXYTYPE) return SphereSweepOutcome::Miss;
  if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
    return SweepConvex(radius, from, to, shape, at, hit);
  // The first touch of any part.
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  SphereSweepOutcome outcome = SphereSweepOutcome::Miss;
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    SphereSweepHit part;
    const btCollisionShape& child = *compound.getChildShape(i);
    switch (SweepSphere(radius, from, to, child, at * compound.getChildTransform(i), part)) {
      case SphereSweepOutcome::Unsupported:
        return SphereSweepOutcome::Unsupported;
      case SphereSweepOutcome::Hit:
        if (outcome == SphereSweepOutcome::Miss || part.fraction < hit.fraction) hit = part;
        outcome = SphereSweepOutcome::Hit;
        break;
      case SphereSweepOutcome::Miss:
        break;
    }
  }
  return outcome;
}

}  // namespace engine::detail
