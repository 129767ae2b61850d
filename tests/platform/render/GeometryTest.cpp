// The primitive meshes and the posed figures built from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/anim/Pose.h"
#include "platform/render/FigureRenderer.h"
#include "platform/render/PrimitiveGeometry.h"

using engine::Bone;
using engine::FigureKind;
using engine::FigureRenderer;
using engine::Pose;
using engine::PoseKind;
using engine::PrimitiveMesh;
using engine::Vec3;

namespace {

// Checks the geometry of the primitive meshes and of the figures assembled from them, using
// numbers alone and no drawing. The mesh test rebuilds the bounds from the vertices and compares
// the winding of the triangles with the vertex normals. The figure tests evaluate a pose and then
// either measure the height range of the resulting parts or compare single joints with those of
// the resting pose. The height measurement relies on the unit sizes that the mesh test pins down.
Vec3 P(const engine::detail::MeshVertex& v) {
  return {v.position[0], v.position[1], v.position[2]};
}
Vec3 N(const engine::detail::MeshVertex& v) {
  return {v.normal[0], v.normal[1], v.normal[2]};
}

// Lowest and highest y of a figure's parts (capsules and spheres, as drawn).
std::pair<float, float> HeightRange(FigureKind kind, const Pose& pose) {
  // Starts as an inverted range, so the first part replaces both values.
  float lo = 1e9f, hi = -1e9f;
  for (const engine::FigurePart& part : FigureRenderer::BuildParts(kind, pose)) {
    // The meshes have radius 0.5 at scale 1, so the radius is half the x scale.
    float r = part.scale.x * 0.5f;
    // A capsule mesh reaches from -1 to 1, so scale.y is half its length, and taking off the
    // radius gives the centre of its round cap. With scale.x 0.2 and scale.y 0.5 the radius is 0.1
    // and the cap centres lie 0.4 from the middle. A sphere has its single centre at 0.
    float half = part.mesh == PrimitiveMesh::Sphere ? 0.f : part.scale.y - r;
    for (float s : {-1.f, 1.f}) {
      // Only the cap centre is rotated. The round cap reaches r above and below it at whatever
      // angle the part lies.
      Vec3 end = part.position + part.rotation * Vec3{0, s * half, 0};
      lo = std::min(lo, end.y - r);
      hi = std::max(hi, end.y + r);
    }
  }
  return {lo, hi};
}

}  // namespace

TEST(PrimitiveMeshes, FacesPointOutwardsAndSizesAreAsDocumented) {
  struct Case {
    PrimitiveMesh mesh;
    Vec3 min, max;
  };
  // Capsule and cylinder are 2 tall at scale 1, unlike the box and sphere, which are 1 tall. The
  // plane is flat in y and the quad flat in z.
  const Case cases[] = {
      {PrimitiveMesh::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveMesh::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveMesh::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveMesh::Plane, {-5, 0, -5}, {5, 0, 5}},
      {PrimitiveMesh::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mesh " + std::to_string(static_cast<int>(c.mesh)));
    engine::detail::MeshData m = engine::detail::BuildPrimitive(c.mesh);
    ASSERT_FALSE(m.indices.empty());
    // The triangle loop below reads three indices at a time and would run past the end otherwise.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const auto& v : m.vertices) {
      Vec3 p = P(v);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
      EXPECT_NEAR(N(v).Length(), 1.f, 1e-4f);
    }
    // Goes through the three coordinates by member pointer, so one pair of checks covers x, y and
    // z.
    for (float Vec3::*axis : {&Vec3::x, &Vec3::y, &Vec3::z}) {
      EXPECT_NEAR(lo.*axis, c.min.*axis, 1e-3f);
      EXPECT_NEAR(hi.*axis, c.max.*axis, 1e-3f);
    }
    int inward = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const auto& a = m.vertices[m.indices[i]];
      const auto& b = m.vertices[m.indices[i + 1]];
      const auto& d = m.vertices[m.indices[i + 2]];
      // The cross product of two edges is perpendicular to the triangle, and its sign follows the
      // order of the corners. Swapping two corners would turn it round.
      Vec3 face = Vec3::Cross(P(b) - P(a), P(d) - P(a));
      // With almost no area the direction is mere rounding noise, so its sign says nothing.
      if (face.Length() < 1e-9f) continue;  // the poles' slivers
      // The sum of the corner normals stands for the outward direction, also on curved surfaces
      // where the three differ.
      if (Vec3::Dot(face, N(a) + N(b) + N(d)) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << "triangles wind counter-clockwise seen from outside";
  }
}

TEST(Figures, StandOnTheirFeetAndLieDownWhenDead) {
  for (FigureKind kind : {FigureKind::Stickman, FigureKind::Character}) {
    SCOPED_TRACE(kind == FigureKind::Stickman ? "stickman" : "character");
    auto [lo, hi] = HeightRange(kind, Pose{});
    EXPECT_NEAR(lo, 0.f, 0.01f) << "feet on the floor";
    EXPECT_GT(hi, 1.9f);
    EXPECT_LT(hi, 2.4f);
    // Phase 1 is the end of the pose, when the figure has finished falling.
    auto [deadLo, deadHi] = HeightRange(kind, engine::EvaluatePose(PoseKind::Die, 1.f));
    EXPECT_LT(deadHi, 0.7f) << "lying on the floor";
    EXPECT_GT(deadLo, -0.05f) << "not sunk into it";
  }
}

TEST(Figures, PosesMoveTheLimbsTheWayTheyAreNamed) {
  const FigureKind s = FigureKind::Stickman;
  // These read joints, not the ends of limbs: handL gives the position of the LowerArmL joint, and
  // the knees those of the lower legs.
  auto handL = [&](const Pose& p) { return FigureRenderer::JointPosition(s, p, Bone::LowerArmL); };
  auto kneeL = [&](const Pose& p) { return FigureRenderer::JointPosition(s, p, Bone::LowerLegL); };
  auto kneeR = [&](const Pose& p) { return FigureRenderer::JointPosition(s, p, Bone::LowerLegR); };
  const Pose rest{};
  // A quarter into the stride the left leg is forward (+z) and the right one back.
  Pose walk = engine::EvaluatePose(PoseKind::Walk, 0.25f);
  EXPECT_GT(kneeL(walk).z, kneeL(rest).z + 0.1f);
  EXPECT_LT(kneeR(walk).z, kneeR(rest).z - 0.1f);
  // Falling: arms up above the shoulders.
  EXPECT_GT(handL(engine::EvaluatePose(PoseKind::Fall, 0.f)).y,
            FigureRenderer::JointPosition(s, rest, Bone::UpperArmL).y);
  // Landing crouches at first and stands up by the end.
  EXPECT_LT(
      FigureRenderer::JointPosition(s, engine::EvaluatePose(PoseKind::Landed, 0.f), Bone::Spine).y,
      FigureRenderer::JointPosition(s, rest, Bone::Spine).y - 0.15f);
  EXPECT_NEAR(
      FigureRenderer::JointPosition(s, engine::EvaluatePose(PoseKind::Landed, 1.f), Bone::Spine).y,
      FigureRenderer::JointPosition(s, rest, Bone::Spine).y, 1e-4f);
  // The run follows its blend values: leaning forward for +Z, into the side for +X.
  Vec3 headRunZ =
      FigureRenderer::JointPosition(s, engine::EvaluatePose(PoseKind::Run, 0, 0, 1), Bone::Head);
  Vec3 headRunX =
      FigureRenderer::JointPosition(s, engine::EvaluatePose(PoseKind::Run, 0, 1, 0), Bone::Head);
  Vec3 headIdle =
      FigureRenderer::JointPosition(s, engine::EvaluatePose(PoseKind::Run, 0, 0, 0), Bone::Head);
  EXPECT_GT(headRunZ.z, headIdle.z + 0.05f);
  EXPECT_GT(headRunX.x, headIdle.x + 0.05f);
  // Squash: flatter and wider half way.
  Pose squash = engine::EvaluatePose(PoseKind::Squash, 0.5f);
  // The root scale applies to the figure as a whole; 1 would leave it unchanged.
  EXPECT_LT(squash.rootScale.y, 0.8f);
  EXPECT_GT(squash.rootScale.x, 1.2f);
}
