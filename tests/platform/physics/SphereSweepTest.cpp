// The closed-form sphere sweep against Bullet's own continuous convex cast, on the shapes the
// engine builds: both must find the same first touch, with the same normal.

#include "platform/physics/internal/SphereSweep.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine::detail {
namespace {

// Sweeps a sphere along a segment against one placed shape and checks the engine's closed-form
// result against Bullet's convex cast. Each SweepCase holds a shape, its transform and the start
// and end of the sphere's centre; the main test passes it to SweepSphere and to BulletSweep, then
// compares hit or miss, fraction and normal. Two smaller tests check the hit point by hand and the
// outcomes for shapes outside the closed form. Shapes are held by shared pointers, so they stay
// alive while both sweeps use them.
struct SweepCase {
  std::string name;
  std::shared_ptr<btCollisionShape> shape;
  btTransform at;
  btVector3 from, to;
};

// Bullet takes these angles in the order z, y, x, so roll turns about z and yaw about y, while x
// stays at 0.
btTransform Place(btVector3 origin, btScalar yawDegrees = 0, btScalar rollDegrees = 0) {
  btQuaternion q;
  q.setEulerZYX(rollDegrees * SIMD_RADS_PER_DEG, yawDegrees * SIMD_RADS_PER_DEG, 0);
  return btTransform(q, origin);
}

// The half extents include the margin: Bullet shrinks the inner box when the margin is set, so the
// outer faces stay where `half` puts them.
std::shared_ptr<btCollisionShape> Box(btVector3 half, btScalar margin = 0.04f) {
  auto box = std::make_shared<btBoxShape>(half);
  box->setMargin(margin);
  return box;
}

// A box centred at x = -1 and a sphere at x = 1.2, with a gap between them, so that a sweep can be
// aimed at either part.
std::shared_ptr<btCollisionShape> TwoBoxes() {
  // Children stay alive with the compound through the deleter.
  auto a = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
  auto b = new btSphereShape(0.4f);
  auto* compound = new btCompoundShape();
  compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-1, 0, 0)), a);
  compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(1.2f, 0, 0.3f)), b);
  // A compound does not own its children, so the deleter frees them too, after the compound that
  // points to them.
  return std::shared_ptr<btCollisionShape>(compound, [a, b](btCollisionShape* c) {
    delete c;
    delete a;
    delete b;
  });
}

// Bullet's answer: the cast of a sphere against one object, closest hit only.
bool BulletSweep(btScalar radius, const SweepCase& c, SphereSweepHit& hit) {
  btSphereShape sphere(radius);
  btCollisionObject object;
  object.setCollisionShape(c.shape.get());
  object.setWorldTransform(c.at);
  btCollisionWorld::ClosestConvexResultCallback cb(c.from, c.to);
  btTransform from(btQuaternion::getIdentity(), c.from), to(btQuaternion::getIdentity(), c.to);
  // Queries this one object directly, without a world or broadphase; the final 0 allows no
  // penetration.
  btCollisionWorld::objectQuerySingle(&sphere, from, to, &object, c.shape.get(), c.at, cb, 0);
  // `hit` stays unwritten on a miss, so callers must not read it then.
  if (!cb.hasHit()) return false;
  hit.fraction = cb.m_closestHitFraction;
  hit.normal = cb.m_hitNormalWorld;
  return true;
}

TEST(SphereSweep, MatchesBulletsConvexCast) {
  const btScalar r = 0.27f;
  // Holds both hits and misses. In "face at an angle" the wall's face is at x = -4.5, so the
  // centre stops at -4.23, a fraction of 0.63 / 0.8 = 0.7875. "passes by" misses because its z of
  // 0.7 exceeds 0.3 + 0.27. The two "touching" rows start 0.0005 off the face and differ only in
  // direction.
  const std::vector<SweepCase> cases = {
      {"face head on",
       Box({0.25f, 0.5f, 5}),
       Place({-4.75f, 0.5f, 0}),
       {-3, 0.3f, 0},
       {-4.2f, 0.3f, 0}},
      {"face at an angle",
       Box({0.25f, 0.5f, 5}),
       Place({-4.75f, 0.5f, 0}),
       {-3.6f, 0.3f, -1},
       {-4.4f, 0.3f, 0.2f}},
      {"thin wall, fast",
       Box({5, 0.5f, 0.05f}, 0.025f),
       Place({0, 0.5f, 0}),
       {0.3f, 0.3f, -1.2f},
       {0.2f, 0.3f, 1.4f}},
      {"turned box",
       Box({0.3f, 0.5f, 0.3f}),
       Place({0, 0.5f, 0}, 30),
       {-1.5f, 0.3f, -0.2f},
       {0.5f, 0.3f, 0.1f}},
      {"towards an edge",
       Box({0.3f, 0.5f, 0.3f}),
       Place({0, 0.5f, 0}),
       {-1, 0.3f, -1.05f},
       {0.1f, 0.3f, 0.05f}},
      {"towards a corner", Box({0.3f, 0.3f, 0.3f}), Place({0, 0, 0}), {-1, 1, -1}, {0, 0, 0}},
      {"rolled box",
       Box({0.4f, 0.2f, 0.4f}),
       Place({0, 0, 0}, 20, 35),
       {0.2f, 1.5f, 0.1f},
       {0, -0.2f, 0}},
      {"passes by",
       Box({0.3f, 0.5f, 0.3f}),
       Place({0, 0.5f, 0}),
       {-1, 0.3f, 0.7f},
       {1, 0.3f, 0.7f}},
      {"stops short", Box({0.3f, 0.5f, 0.3f}), Place({0, 0.5f, 0}), {-2, 0.3f, 0}, {-1, 0.3f, 0}},
      {"along the floor",
       Box({5, 0.1f, 5}),
       Place({0, -0.1f, 0}),
       {0, 0.3f, 0},
       {0.4f, 0.3f, 0.1f}},
      {"touching, moving in",
       Box({0.25f, 0.5f, 5}),
       Place({-4.75f, 0.5f, 0}),
       {-4.2295f, 0.3f, 0},
       {-4.5f, 0.3f, 0}},
      {"touching, moving away",
       Box({0.25f, 0.5f, 5}),
       Place({-4.75f, 0.5f, 0}),
       {-4.2295f, 0.3f, 0},
       {-3.9f, 0.3f, 0}},
      {"sphere",
       std::make_shared<btSphereShape>(0.3f),
       Place({1, 0.3f, 1}),
       {-1, 0.3f, 0},
       {2, 0.3f, 1.5f}},
      {"sphere, glancing",
       std::make_shared<btSphereShape>(0.3f),
       Place({0, 0.3f, 1}),
       {-1, 0.3f, 0.5f},
       {1, 0.3f, 0.5f}},
      {"capsule standing",
       std::make_shared<btCapsuleShape>(0.2f, 1.0f),
       Place({0, 0.7f, 0}),
       {-1, 0.3f, 0.1f},
       {1, 0.3f, 0}},
      {"capsule lying",
       std::make_shared<btCapsuleShapeX>(0.2f, 1.0f),
       Place({0, 0.2f, 0}, 40),
       {0.4f, 0.3f, -1},
       {0.2f, 0.3f, 1}},
      {"compound, nearer part", TwoBoxes(), Place({0, 0.5f, 3}), {-1.1f, 0.3f, 0}, {1.1f, 0.3f, 5}},
      {"compound, other part", TwoBoxes(), Place({0, 0.5f, 3}), {1.4f, 0.3f, 0}, {1.1f, 0.3f, 5}},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    SphereSweepHit ours, bullet;
    SphereSweepOutcome outcome = SweepSphere(r, c.from, c.to, *c.shape, c.at, ours);
    // Without this check, Unsupported would count as "no hit" below and agree with Bullet on every
    // miss.
    ASSERT_NE(outcome, SphereSweepOutcome::Unsupported);
    const bool bulletHit = BulletSweep(r, c, bullet);
    ASSERT_EQ(outcome == SphereSweepOutcome::Hit, bulletHit);
    if (!bulletHit) continue;
    // Both stop within a millimetre of the surface.
    const btScalar tolerance = 0.0025f / (c.to - c.from).length();
    // A fraction times the sweep's length is a distance, so this allows 2.5 mm of travel whatever
    // the length; for a sweep of 2.6 that is about 0.001.
    EXPECT_NEAR(ours.fraction, bullet.fraction, tolerance);
    // Allows an angle of about 3.6 degrees between the normals. The length is checked separately
    // because a dot product mixes length and angle.
    EXPECT_NEAR(ours.normal.dot(bullet.normal), 1, 0.002f);
    EXPECT_NEAR(ours.normal.length(), 1, 1e-4f);
  }
}

TEST(SphereSweep, HitPointLiesOnTheSurfaceUnderTheSphere) {
  auto box = Box({0.5f, 0.5f, 0.5f});
  SphereSweepHit hit;
  ASSERT_EQ(SweepSphere(0.25f, {-2, 0, 0}, {0, 0, 0}, *box, Place({0, 0, 0}), hit),
            SphereSweepOutcome::Hit);
  // The face is at -0.5 and the radius 0.25, so the centre stops at -0.75 after 1.25 of 2 units:
  // 0.625. The reported point lies on the face, not at the centre, and the normal points back
  // towards the sphere.
  EXPECT_NEAR(hit.fraction, (2 - 0.75f) / 2, 0.001f);
  EXPECT_NEAR(hit.point.x(), -0.5f, 0.002f);
  EXPECT_NEAR(hit.normal.x(), -1, 1e-5f);
}

TEST(SphereSweep, OtherShapesAreLeftToBullet) {
  btCylinderShape cylinder(btVector3(0.5f, 0.5f, 0.5f));
  SphereSweepHit hit;
  // Unsupported is kept apart from Miss because it says nothing about whether the shape is in the
  // way.
  EXPECT_EQ(SweepSphere(0.25f, {-2, 0, 0}, {0, 0, 0}, cylinder, Place({0, 0, 0}), hit),
            SphereSweepOutcome::Unsupported);
  btEmptyShape empty;
  // An empty shape has nothing to touch, so the answer is a definite Miss and not Unsupported.
  EXPECT_EQ(SweepSphere(0.25f, {-2, 0, 0}, {0, 0, 0}, empty, Place({0, 0, 0}), hit),
            SphereSweepOutcome::Miss);
}

}  // namespace
}  // namespace engine::detail
