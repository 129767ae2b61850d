#pragma once
// A caption that teaches aiming: shown from the level's start until the first time a ball
// bounces off the plank, then gone. Its text, look and place are the level's data. The
// stickman ball announces a plank hit with onPlankRicochet; the cube ball announces none of its
// own, but its plank hit is the only thing that raises onBallIncreaseSpeed, so both end it.

#include "platform/core/Component.h"

namespace game {

class AimHint : public engine::Component {
 public:
  void OnStart() override;
  void OnDestroyed() override;
  /// Handler of onPlankRicochet: removes the hint.
  void PlankRicochet();
  /// Handler of onBallIncreaseSpeed: removes the hint.
  void BallIncreaseSpeed(float speed);
};

}  // namespace game
