#pragma once
// The speed bar: its image's fill amount animates to each new value.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/ui/UIImage.h"

namespace game {

class SpeedBarUI : public engine::Component {
 public:
  engine::ComponentRef<engine::UIImage> fillImage;

  /// Tweens the fill from where it is to `step` over 0.5 s (default ease); each call starts its
  /// own tween.
  void ChangeFillAmount(float step);

  static void Declare(engine::TypeBuilder<SpeedBarUI>& t) {
    t.Field("fillImage", &SpeedBarUI::fillImage);
  }
};

}  // namespace game
