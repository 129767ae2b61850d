#pragma once
// The plank's width for the plank-lengthening effects: a tween of its local x-scale alone.

#include "platform/core/Entity.h"
#include "platform/time/Tween.h"

namespace game {

/// Tweens `plank`'s local x-scale to `x` over `seconds` with the project's default ease; y and
/// z stay as they are. Dropped when the plank goes.
engine::Tween ScalePlankX(engine::Tweens& tweens, engine::Entity& plank, float x, float seconds);

}  // namespace game
