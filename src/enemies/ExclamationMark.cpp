/*
 * Closes part of the remaining gap each frame, so the marker slows as it nears its entity.
 */
#include "enemies/ExclamationMark.h"

#include "platform/core/Engine.h"

namespace game {

void ExclamationMark::OnUpdate() {
  engine::Entity* enemy = attachedEnemy.Get();
  if (!enemy) return;
  engine::Entity& self = GetEntity();
  const engine::Vec3 target = enemy->Position() + engine::Vec3{0, 4, 0};
  // A 0.02 s frame closes 2% of the gap; the clamp keeps frames over 1 s from overshooting.
  const float f = engine::Clamp01(GetEngine().DeltaTime());
  self.SetPosition(engine::Vec3::Lerp(self.Position(), target, f));
}

}  // namespace game
