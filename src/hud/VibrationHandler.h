#pragma once
// The vibration switch in the settings window: shows "ON" or "OFF" (and, on an image of its own
// entity, a colour for each, so the state reads at a glance), and a click toggles the global
// haptics flag and stores it.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace game {

class VibrationHandler : public engine::Component {
 public:
  /// The UI text on this entity, looked up when the component is created.
  engine::ComponentRef<engine::UIText> text;
  /// The switch's image on this entity (none: no colour change), looked up when created.
  engine::ComponentRef<engine::UIImage> image;
  /// The image's colour while vibration is on and while it is off; set per level data.
  engine::Color onColor{0.24f, 0.78f, 0.43f, 1};
  engine::Color offColor{0.45f, 0.47f, 0.52f, 1};

  void OnCreated() override;
  void OnStart() override;
  void OnPointerClick(const engine::PointerEvent&) override { SetVibrationSetting(); }
  /// Toggles by the haptics flag: text, flag and key change together.
  void SetVibrationSetting();
  void SaveVibrationSetting(bool value);

  static void Declare(engine::TypeBuilder<VibrationHandler>& t) {
    t.Field("onColor", &VibrationHandler::onColor).Field("offColor", &VibrationHandler::offColor);
  }

 private:
  void Show(bool on);
};

}  // namespace game
