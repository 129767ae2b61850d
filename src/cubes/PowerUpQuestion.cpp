/*
 * Starts two endless tweens on the entity, a spin and a bob, and keeps their handles so both can
 * be killed when the component is destroyed.
 */
#include "cubes/PowerUpQuestion.h"

#include "hud/MarkerTweens.h"
#include "platform/core/Engine.h"

namespace game {

namespace {
constexpr float kBobHeight = 0.2f;
}

void PowerUpQuestion::OnStart() {
  engine::Tweens& tweens = GetEngine().GetTweens();
  rotationSequence = SpinAboutY(tweens, GetEntity(), rotationDuration);
  positionSequnce = BobLocalY(tweens, GetEntity(), kBobHeight, positionDuration);
}

void PowerUpQuestion::OnDestroyed() {
  rotationSequence.Kill(false);
  positionSequnce.Kill(false);
}

}  // namespace game
