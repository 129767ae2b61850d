/*
 * Slides its entity along negative z and switches on listed entities as it covers distance.
 */
#include "enemies/EnemyLines.h"

#include "platform/core/Engine.h"

namespace game {

void EnemyLines::Reveal(int index) {
  if (index < 0 || static_cast<size_t>(index) >= linesArray.size()) return;
  if (engine::Entity* e = linesArray[static_cast<size_t>(index)].Get()) e->SetActive(true);
}

void EnemyLines::OnStart() {
  Reveal(lastLineIndex);
  lastPosition = GetEntity().Position().z;
}

void EnemyLines::OnUpdate() {
  engine::Entity& self = GetEntity();
  const engine::Vec3 p = self.Position();
  const float f = engine::Clamp01(GetEngine().DeltaTime() * linesSpeed);
  // The span is one unit long, so the factor is the distance: 0.02 s at speed 1 moves 0.02 units.
  self.SetPosition(engine::Vec3::Lerp(p, p - engine::Vec3{0, 0, 1}, f));
  const int last = static_cast<int>(linesArray.size()) - 1;
  if (self.Position().z <= lastPosition - 1 && lastLineIndex < last) {
    ++lastLineIndex;
    Reveal(lastLineIndex);
    // Lowered by exactly 1 so that overshoot carries over: starting from 0, a reveal at z -1.02
    // leaves the next one due at -2.
    lastPosition -= 1;
  }
}

}  // namespace game
