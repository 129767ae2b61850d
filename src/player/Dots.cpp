/*
 * Overwrites the first six values at each contact start; an upright entity gives 1, -1, 0, 0, 0,
 * 0.
 */
#include "player/Dots.h"

#include "platform/core/Entity.h"

namespace game {

void Dots::OnContactBegin(const engine::Collision&) {
  const engine::Vec3 u{0, 1, 0};
  const engine::Entity& e = GetEntity();
  engine::Vec3 axes[6] = {e.Up(), -e.Up(), e.Right(), -e.Right(), e.Forward(), -e.Forward()};
  for (int i = 0; i < 6; ++i) dots[static_cast<size_t>(i)] = engine::Vec3::Dot(u, axes[i]);
}

}  // namespace game
