/*
 * Tweens the bar to the given value, a target rather than an increment, if an image is set.
 */
#include "hud/SpeedBarUI.h"

#include "platform/core/Engine.h"
#include "platform/ui/UITweens.h"

namespace game {

void SpeedBarUI::ChangeFillAmount(float step) {
  if (fillImage) engine::TweenFillAmount(GetEngine().GetTweens(), fillImage, step, 0.5f);
}

}  // namespace game
