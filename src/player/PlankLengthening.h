#pragma once
// The plank-lengthening effect of both modes: stretches the plank and the player's range, and
// gives them back. It remembers the width the plank rests at, so that a lengthening taken while
// the last one still shrinks back is given back that width, not the width the shrinking had got
// to (which would leave the plank that much longer for good).

#include "platform/core/Entity.h"
#include "platform/time/Tween.h"
#include "player/PlankWidth.h"
#include "player/PlayerMovement.h"

namespace game {

class PlankLengthening {
 public:
  /// Stretches the plank and sets the player's `xMax` (see StretchPlank); returns what to give
  /// back at the end. A missing plank or player is skipped.
  PlankStretch Start(engine::Tweens& tweens, engine::Entity* plank, PlayerMovement* player,
                     float xMax);
  /// Gives back what Start saved (see RestorePlank).
  void End(engine::Tweens& tweens, engine::Entity* plank, PlayerMovement* player,
           const PlankStretch& saved);

 private:
  engine::Tween restore_;            // the shrinking back, while it runs
  engine::Vec3 restScale_{1, 1, 1};  // the scale it shrinks back to
};

}  // namespace game
