/*
 * Starts an endless spin and bob, then eases the marker towards its attached entity each frame and
 * kills both tweens on destruction.
 */
#include "enemies/ExclamationMark.h"

#include "hud/MarkerTweens.h"
#include "platform/core/Engine.h"

namespace game {

namespace {
constexpr float kBobHeight = 0.6f;
}

void ExclamationMark::OnStart() {
  engine::Tweens& tweens = GetEngine().GetTweens();
  rotationSequence = SpinAboutY(tweens, GetEntity(), rotationDuration);
  positionSequnce = BobLocalY(tweens, GetEntity(), kBobHeight, positionDuration);
}

void ExclamationMark::OnUpdate() {
  engine::Entity* enemy = attachedEnemy.Get();
  if (!enemy) return;
  engine::Entity& self = GetEntity();
  const engine::Vec3 target = enemy->Position() + engine::Vec3{0, 4, 0};
  // The frame time itself is the fraction: a 0.02 s frame closes 2% of the gap, and any frame over
  // 1 s lands exactly on target.
  const float f = engine::Clamp01(GetEngine().DeltaTime());
  self.SetPosition(engine::Vec3::Lerp(self.Position(), target, f));
}

void ExclamationMark::OnDestroyed() {
  rotationSequence.Kill(false);
  positionSequnce.Kill(false);
}

}  // namespace game
