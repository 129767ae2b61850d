#include "enemies/HeadAttachment.h"

#include <cmath>
#include <cstring>

#include "platform/core/Entity.h"

namespace game {

namespace {
constexpr float kDegrees = 57.29578f;
// Bone angles closer than this (degrees) to the solved ones reuse the solution: the neck moves by
// less than 3 cm, and an idle figure's breathing (2 degrees either way) never asks for a new one.
constexpr float kResolve = 2.5f;

// The rotation that turns +y onto the unit vector `to`.
engine::Quat FromUp(engine::Vec3 to) {
  const engine::Vec3 up{0, 1, 0};
  const float d = engine::Clamp(engine::Vec3::Dot(up, to), -1.f, 1.f);
  engine::Vec3 axis = engine::Vec3::Cross(up, to);
  if (axis.Length() < 1e-6f) {
    if (d > 0) return engine::Quat::Identity();
    axis = {1, 0, 0};
  }
  return engine::Quat::AngleAxis(std::acos(d) * kDegrees, axis.Normalized());
}

// Bit for bit, so that 0 and -0 (which turn into differently signed zeros) count as apart.
bool SameBits(engine::Vec3 a, engine::Vec3 b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Near(engine::Vec3 a, engine::Vec3 b) {
  return std::fabs(a.x - b.x) < kResolve && std::fabs(a.y - b.y) < kResolve &&
         std::fabs(a.z - b.z) < kResolve;
}
}  // namespace

void HeadAttachment::OnStart() {
  if (engine::Entity* parent = GetEntity().Parent()) {
    figureEntity_ = parent->Ref();
    figure_ = parent->GetComponent<engine::FigureRenderer>();
    animator_ = parent->GetComponent<engine::Animator>();
  }
}

void HeadAttachment::Solve(engine::FigureKind figure, engine::Vec3 hips, engine::Vec3 spine) {
  engine::Pose core;
  core[engine::Bone::Hips] = hips;
  core[engine::Bone::Spine] = spine;
  neck_ = engine::FigureRenderer::JointPosition(figure, core, engine::Bone::Head);
  const engine::Vec3 chest =
      engine::FigureRenderer::JointPosition(figure, core, engine::Bone::Spine);
  const engine::Vec3 along = (neck_ - chest).Normalized();
  lean_ = along.Length() > 0.5f ? FromUp(along) : engine::Quat::Identity();
  hips_ = hips;
  spine_ = spine;
  solved_ = true;
  leanOffsetValid_ = false;
}

void HeadAttachment::OnUpdate() {
  // One handle read for both: they are components of the same entity, and live as long as it.
  if (!figure_ || !animator_ || !figureEntity_.Get()) return;
  const engine::Pose& pose = animator_->CurrentPose();
  const engine::Vec3 hips = pose[engine::Bone::Hips], spine = pose[engine::Bone::Spine];
  if (!solved_ || !Near(hips, hips_) || !Near(spine, spine_)) Solve(figure_->figure, hips, spine);
  const bool turned = !(pose.rootRotation == engine::Vec3{});
  const engine::Quat root = turned ? engine::Quat::Euler(pose.rootRotation) : engine::Quat{};
  const engine::Quat turn = turned ? root * lean_ : lean_;
  const engine::Vec3 neck =
      (turned ? root * (neck_ * pose.rootScale) : neck_ * pose.rootScale) + pose.rootOffset;
  engine::Vec3 turnedOffset;
  if (turned) {
    turnedOffset = turn * offset;
  } else {
    // Unturned, the offset turns by the lean alone, which changes only with a new solution.
    if (!leanOffsetValid_ || !SameBits(offset, leanOffsetFor_)) {
      leanOffset_ = lean_ * offset;
      leanOffsetFor_ = offset;
      leanOffsetValid_ = true;
    }
    turnedOffset = leanOffset_;
  }
  GetEntity().SetLocalPosition(neck + turnedOffset);
  GetEntity().SetLocalRotation(turn);
}

}  // namespace game
