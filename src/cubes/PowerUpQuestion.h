#pragma once
// The question mark a power-up cube carries: it turns about the vertical axis once every
// `rotationDuration` seconds and bobs its local y up 0.2 and down 0.2 once every
// `positionDuration` seconds, both without end.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Tween.h"

namespace game {

class PowerUpQuestion : public engine::Component {
 public:
  /// Seconds per full turn.
  float rotationDuration = 2;
  /// Seconds per bobbing cycle.
  float positionDuration = 4;
  engine::Tween rotationSequence;
  engine::Tween positionSequnce;

  void OnStart() override;
  void OnDestroyed() override;

  static void Declare(engine::TypeBuilder<PowerUpQuestion>& t) {
    t.Field("rotationDuration", &PowerUpQuestion::rotationDuration, engine::kSeconds)
        .Field("positionDuration", &PowerUpQuestion::positionDuration, engine::kSeconds);
  }
};

}  // namespace game
