#pragma once
// The endless motions of the game's floating markers (the warning mark, the power-up cube's
// question mark): a full turn about the vertical axis and a bob of the local y.

#include "platform/core/Entity.h"
#include "platform/time/Tween.h"

namespace game {

/// An endless sequence that turns `e`'s world rotation through a full 360 degrees about y every
/// `seconds`, linearly (the whole turn, not the short way).
engine::Tween SpinAboutY(engine::Tweens& tweens, engine::Entity& e, float seconds);
/// An endless sequence that moves `e`'s local y to `height` in a quarter of `seconds`, to
/// -`height` in half, and back to 0 in the last quarter, each step linear.
engine::Tween BobLocalY(engine::Tweens& tweens, engine::Entity& e, float height, float seconds);

}  // namespace game
