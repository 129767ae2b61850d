#include "enemies/HeadAttachment.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Entity.h"
#include "platform/render/FigureRenderer.h"

namespace game {

namespace {
constexpr float kDegrees = 57.29578f;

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
}  // namespace

void HeadAttachment::OnUpdate() {
  engine::Entity* figure = GetEntity().Parent();
  if (!figure) return;
  const auto* body = figure->GetComponent<engine::FigureRenderer>();
  const auto* anim = figure->GetComponent<engine::Animator>();
  if (!body || !anim) return;
  const engine::Pose& pose = anim->CurrentPose();
  const engine::Vec3 neck =
      engine::FigureRenderer::JointPosition(body->figure, pose, engine::Bone::Head);
  const engine::Vec3 chest =
      engine::FigureRenderer::JointPosition(body->figure, pose, engine::Bone::Spine);
  engine::Vec3 along = (neck - chest).Normalized();
  if (along.Length() < 0.5f) along = {0, 1, 0};
  const engine::Quat turn = FromUp(along);
  GetEntity().SetLocalPosition(neck + turn * offset);
  GetEntity().SetLocalRotation(turn);
}

}  // namespace game
