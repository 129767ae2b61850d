#pragma once
// The tap-to-start overlay: its caption blinks until the first tap on the overlay, which reports
// the level start to the publisher, raises the game start, stops the blink where it stands and
// removes the overlay.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Tween.h"
#include "platform/ui/UIText.h"

namespace game {

class TapToStart : public engine::Component {
 public:
  /// The blinking caption.
  engine::ComponentRef<engine::UIText> text;
  /// Seconds of one full blink (fade out and back in).
  float duration = 1.5f;
  /// The running blink.
  engine::Tween blinkSequence;

  void OnStart() override;
  void OnPointerDown(const engine::PointerEvent&) override;

  static void Declare(engine::TypeBuilder<TapToStart>& t) {
    t.Field("text", &TapToStart::text).Field("duration", &TapToStart::duration, engine::kSeconds);
  }
};

}  // namespace game
