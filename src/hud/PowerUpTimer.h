#pragma once
// The effect timer: a blinking caption over a fill that empties in 7 s, then the timer removes
// itself. Its users create it, set its caption in the same frame and leave it alone.

#include <string>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Tween.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace game {

class PowerUpTimer : public engine::Component {
 public:
  engine::ComponentRef<engine::UIText> text;
  engine::ComponentRef<engine::UIImage> fill;
  engine::Tween textBlinkSequence;
  engine::Tween fillSequence;

  void OnStart() override;
  /// Sets the caption ("2x Plank", "2x Damage").
  void ChangeText(const std::string& _text);
  /// Stops the blink and destroys the timer.
  void DestroyTimer();
  /// Spawns a timer from `widget` with the caption `caption`, `spacing` × `place` canvas units
  /// below the template's own anchored position (x as the template's), where it stays. The
  /// effect appliers stack their timers this way, `place` being their count of timers shown.
  /// Returns nullptr when the template is gone.
  static PowerUpTimer* SpawnStacked(engine::Scene& scene, const engine::Template& widget,
                                    const std::string& caption, int place, float spacing);

  static void Declare(engine::TypeBuilder<PowerUpTimer>& t) {
    t.Field("text", &PowerUpTimer::text).Field("fill", &PowerUpTimer::fill);
  }
};

}  // namespace game
