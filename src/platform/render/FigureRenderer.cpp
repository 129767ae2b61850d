#include "platform/render/FigureRenderer.h"

namespace engine {

namespace {

// A bone: its parent, where its joint sits in the parent's frame, the direction and length of
// its segment in its own frame, and how it is drawn.
struct BoneDef {
  Bone parent;
  Vec3 offset;
  Vec3 direction;
  float length;
  float radius;  // 0: not drawn
  PrimitiveMesh mesh;
  size_t slot;
};

struct FigureDef {
  std::array<BoneDef, kBoneCount> bones;
};

FigureDef MakeFigure(FigureKind kind) {
  const bool sturdy = kind == FigureKind::Character;
  const float limb = sturdy ? 0.11f : 0.065f;
  const float torso = sturdy ? 0.17f : 0.09f;
  const float head = sturdy ? 0.26f : 0.22f;
  const float hip = sturdy ? 0.14f : 0.11f;
  const size_t legSlot = sturdy ? 2 : 0;
  using M = PrimitiveMesh;
  FigureDef f;
  auto at = [&](Bone b) -> BoneDef& { return f.bones[static_cast<size_t>(b)]; };
  // The hips sit a foot's thickness above 1 unit so that the feet rest on y = 0.
  at(Bone::Hips) = {Bone::Hips, {0, 1.0f + limb, 0}, {0, 1, 0}, 0, 0, M::Sphere, 0};
  at(Bone::Spine) = {Bone::Hips, {0, 0, 0}, {0, 1, 0}, 0.62f, torso, M::Capsule, 0};
  at(Bone::Head) = {Bone::Spine, {0, 0.62f, 0}, {0, 1, 0}, 0.27f, head, M::Sphere, 1};
  at(Bone::UpperArmL) = {
      Bone::Spine, {-(torso + 0.04f), 0.56f, 0}, {0, -1, 0}, 0.36f, limb, M::Capsule, 0};
  at(Bone::LowerArmL) = {Bone::UpperArmL, {0, -0.36f, 0}, {0, -1, 0}, 0.34f,
                         limb * 0.9f,     M::Capsule,     0};
  at(Bone::UpperArmR) = {
      Bone::Spine, {torso + 0.04f, 0.56f, 0}, {0, -1, 0}, 0.36f, limb, M::Capsule, 0};
  at(Bone::LowerArmR) = {Bone::UpperArmR, {0, -0.36f, 0}, {0, -1, 0}, 0.34f,
                         limb * 0.9f,     M::Capsule,     0};
  at(Bone::UpperLegL) = {Bone::Hips,  {-hip, 0, 0}, {0, -1, 0}, 0.5f,
                         limb * 1.1f, M::Capsule,   legSlot};
  at(Bone::LowerLegL) = {Bone::UpperLegL, {0, -0.5f, 0}, {0, -1, 0}, 0.5f, limb,
                         M::Capsule,      legSlot};
  at(Bone::UpperLegR) = {Bone::Hips,  {hip, 0, 0}, {0, -1, 0}, 0.5f,
                         limb * 1.1f, M::Capsule,  legSlot};
  at(Bone::LowerLegR) = {Bone::UpperLegR, {0, -0.5f, 0}, {0, -1, 0}, 0.5f, limb,
                         M::Capsule,      legSlot};
  return f;
}

const FigureDef& Figure(FigureKind kind) {
  static const FigureDef stickman = MakeFigure(FigureKind::Stickman);
  static const FigureDef character = MakeFigure(FigureKind::Character);
  return kind == FigureKind::Character ? character : stickman;
}

struct Frame {
  Vec3 joint;
  Quat rotation;
};

// Forward kinematics in figure space, before the root placement; parents are listed first.
std::array<Frame, kBoneCount> Solve(const FigureDef& f, const Pose& pose) {
  std::array<Frame, kBoneCount> frames{};
  for (size_t i = 0; i < kBoneCount; ++i) {
    const BoneDef& b = f.bones[i];
    Quat local = Quat::Euler(pose.bones[i]);
    if (i == static_cast<size_t>(Bone::Hips)) {
      frames[i] = {b.offset, local};
      continue;
    }
    const Frame& p = frames[static_cast<size_t>(b.parent)];
    frames[i] = {p.joint + p.rotation * b.offset, p.rotation * local};
  }
  return frames;
}

// The root squash and turn act about the feet (the figure's origin); the offset comes last, so
// that a figure lying down can be lifted straight up.
Vec3 RootPoint(const Pose& pose, Vec3 p) {
  return Quat::Euler(pose.rootRotation) * (p * pose.rootScale) + pose.rootOffset;
}

}  // namespace

std::vector<FigurePart> FigureRenderer::BuildParts(FigureKind kind, const Pose& pose) {
  const FigureDef& f = Figure(kind);
  auto frames = Solve(f, pose);
  const Quat rootTurn = Quat::Euler(pose.rootRotation);
  std::vector<FigurePart> parts;
  parts.reserve(kBoneCount);
  for (size_t i = 0; i < kBoneCount; ++i) {
    const BoneDef& b = f.bones[i];
    if (b.radius <= 0) continue;
    const Frame& fr = frames[i];
    FigurePart part;
    part.mesh = b.mesh;
    part.slot = b.slot;
    part.rotation = rootTurn * fr.rotation;
    Vec3 centre;
    if (b.mesh == PrimitiveMesh::Sphere) {
      centre = fr.joint + fr.rotation * (b.direction * b.length);
      part.scale = Vec3{2, 2, 2} * b.radius;
    } else {
      // The unit capsule is 2 tall with round ends of radius 0.5: stretch it joint to joint.
      centre = fr.joint + fr.rotation * (b.direction * (b.length * 0.5f));
      part.scale = {2 * b.radius, (b.length + 2 * b.radius) * 0.5f, 2 * b.radius};
    }
    part.position = RootPoint(pose, centre);
    part.scale = part.scale * pose.rootScale;
    parts.push_back(part);
  }
  return parts;
}

Vec3 FigureRenderer::JointPosition(FigureKind kind, const Pose& pose, Bone bone) {
  auto frames = Solve(Figure(kind), pose);
  return RootPoint(pose, frames[static_cast<size_t>(bone)].joint);
}

}  // namespace engine
