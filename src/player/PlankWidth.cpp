/*
 * Animates the plank's x-scale through one tween helper. StretchPlank takes a snapshot before it
 * changes anything and RestorePlank undoes the change from it, so the caller must keep the
 * snapshot between the two calls. The player's range changes at once, while the plank takes the
 * tween's time.
 */
#include "player/PlankWidth.h"

#include <functional>

namespace game {

engine::Tween ScalePlankX(engine::Tweens& tweens, engine::Entity& plank, float x, float seconds) {
  // The closures hold this reference, not the entity's address, because the tween outlives this
  // call and the plank may go meanwhile.
  const engine::EntityRef ref = plank.Ref();
  return tweens.To(ref, std::function<float()>([ref] {
                     const engine::Entity* e = ref.Get();
                     return e ? e->LocalScale().x : 0.f;
                   }),
                   std::function<void(float)>([ref](float v) {
                     if (engine::Entity* e = ref.Get()) {
                       // Read afresh at each step, so a change made to y or z during the tween
                       // survives.
                       engine::Vec3 s = e->LocalScale();
                       s.x = v;
                       e->SetLocalScale(s);
                     }
                   }),
                   x, seconds);
}

}  // namespace game

namespace game {

namespace {
constexpr float kResizeSeconds = 0.5f;
}  // namespace

PlankStretch StretchPlank(engine::Tweens& tweens, engine::Entity* plank, PlayerMovement* player,
                          float xMax) {
  PlankStretch saved;
  if (player) {
    saved.playerXMax = player->xMax;
    player->xMax = xMax;
  }
  if (plank) {
    saved.scale = plank->LocalScale();
    ScalePlankX(tweens, *plank, kLengthenedPlankScaleX, kResizeSeconds);
  }
  return saved;
}

engine::Tween RestorePlank(engine::Tweens& tweens, engine::Entity* plank, PlayerMovement* player,
                           const PlankStretch& saved) {
  if (player) player->xMax = saved.playerXMax;
  return plank ? ScalePlankX(tweens, *plank, saved.scale.x, kResizeSeconds) : engine::Tween{};
}

}  // namespace game
