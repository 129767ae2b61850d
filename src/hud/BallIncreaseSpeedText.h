#pragma once
// A caption that slides in from the left, stops in the middle and leaves to the right, then
// removes itself.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Tween.h"
#include "platform/ui/RectTransform.h"

namespace game {

class BallIncreaseSpeedText : public engine::Component {
 public:
  /// The layout rectangle on this entity, looked up when the component is created.
  engine::ComponentRef<engine::RectTransform> rect;
  /// Seconds of the whole slide.
  float duration = 1.f;
  engine::Tween sequence;

  void OnCreated() override;
  void OnStart() override;

  static void Declare(engine::TypeBuilder<BallIncreaseSpeedText>& t) {
    t.Field("duration", &BallIncreaseSpeedText::duration, engine::kSeconds);
  }
};

}  // namespace game
