#pragma once
// A caption that blinks white from its start until its entity goes.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/ui/UIText.h"

namespace game {

class BlinkText : public engine::Component {
 public:
  /// The UI text on this entity, looked up when the component is created.
  engine::ComponentRef<engine::UIText> text;
  /// Seconds of one full blink.
  float duration = 1.5f;

  void OnCreated() override;
  void OnStart() override;

  static void Declare(engine::TypeBuilder<BlinkText>& t) {
    t.Field("duration", &BlinkText::duration, engine::kSeconds);
  }
};

}  // namespace game
