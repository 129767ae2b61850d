/*
 * Start stops a running restore tween before it stretches the plank; End starts a new one and
 * keeps its target scale.
 */
#include "player/PlankLengthening.h"

namespace game {

PlankStretch PlankLengthening::Start(engine::Tweens& tweens, engine::Entity* plank,
                                     PlayerMovement* player, float xMax) {
  // Has to be read before Kill, which ends the tween.
  const bool shrinking = restore_.IsActive();
  restore_.Kill();
  PlankStretch saved = StretchPlank(tweens, plank, player, xMax);
  if (shrinking) saved.scale = restScale_;
  return saved;
}

void PlankLengthening::End(engine::Tweens& tweens, engine::Entity* plank, PlayerMovement* player,
                           const PlankStretch& saved) {
  restore_ = RestorePlank(tweens, plank, player, saved);
  restScale_ = saved.scale;
}

}  // namespace game
