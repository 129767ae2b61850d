#pragma once
// The plank's width for the plank-lengthening effects: a tween of its local x-scale alone, and
// the stretch that both modes' effects apply and undo (the plank wider, the player's range
// wider, both given back as they were).

#include "platform/core/Entity.h"
#include "platform/time/Tween.h"
#include "player/PlayerMovement.h"

namespace game {

/// Tweens `plank`'s local x-scale to `x` over `seconds` with the project's default ease; y and
/// z stay as they are. Dropped when the plank goes.
engine::Tween ScalePlankX(engine::Tweens& tweens, engine::Entity& plank, float x, float seconds);

/// The plank's local x-scale while it is lengthened, whatever its authored scale.
constexpr float kLengthenedPlankScaleX = 2.4f;

/// What a stretch changed, to be given back.
struct PlankStretch {
  engine::Vec3 scale{1, 1, 1};  ///< the plank's local scale before
  float playerXMax = 0;         ///< the player's `xMax` before
};

/// Saves the plank's scale and the player's `xMax`, sets `xMax` to `xMax` and tweens the plank's
/// x-scale to the absolute 2.4 in 0.5 s, whatever its authored scale. A missing plank or player
/// is skipped.
PlankStretch StretchPlank(engine::Tweens& tweens, engine::Entity* plank, PlayerMovement* player,
                          float xMax);
/// Gives the player back its `xMax` and tweens the plank back to the saved x-scale in 0.5 s;
/// returns that tween (none without a plank).
engine::Tween RestorePlank(engine::Tweens& tweens, engine::Entity* plank, PlayerMovement* player,
                           const PlankStretch& saved);

}  // namespace game
