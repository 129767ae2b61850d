#pragma once
// Keeps a prop (a stickman's hat or cloak) on the head of the figure drawn by its parent entity,
// following the parent's animation pose: the prop sits at the neck joint plus `offset`, turned
// the way the neck points, so that it bobs with a walk and falls with the figure when it dies.

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/render/FigureRenderer.h"

namespace game {

class HeadAttachment : public engine::Component {
 public:
  /// Where the prop sits relative to the neck joint, in the head's frame (y along the neck, z
  /// forward), in the figure's units.
  engine::Vec3 offset{0, 0.5f, 0};

  /// Finds the parent's figure and animator.
  void OnStart() override;
  /// Places the prop by the parent's current pose.
  void OnUpdate() override;

  static void Declare(engine::TypeBuilder<HeadAttachment>& t) {
    t.Field("offset", &HeadAttachment::offset);
  }

 private:
  // The parent's figure and animator, good while the parent lives.
  engine::EntityRef figureEntity_;
  const engine::FigureRenderer* figure_ = nullptr;
  const engine::Animator* animator_ = nullptr;
  // Solves the neck for these hip and spine angles (kept out of line: it is seldom needed).
  [[gnu::noinline]] void Solve(engine::FigureKind figure, engine::Vec3 hips, engine::Vec3 spine);
  // The neck joint and the neck's lean for the hips and spine angles they were solved for: only
  // those two bones move the neck before the pose's root turn, scale and offset, which are cheap
  // to apply, so the figure is solved again only when they change.
  bool solved_ = false;
  engine::Vec3 hips_, spine_;
  engine::Vec3 neck_;
  engine::Quat lean_;
  // lean_ * offset, kept for the offset it was worked out for until the next solution.
  bool leanOffsetValid_ = false;
  engine::Vec3 leanOffsetFor_, leanOffset_;
};

}  // namespace game
