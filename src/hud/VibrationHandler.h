#pragma once
// The vibration switch in the settings window: shows "ON" or "OFF", and a click toggles the
// global haptics flag and stores it.

#include "platform/core/Component.h"
#include "platform/ui/UIText.h"

namespace game {

class VibrationHandler : public engine::Component {
 public:
  /// The UI text on this entity, looked up when the component is created.
  engine::ComponentRef<engine::UIText> text;

  void OnCreated() override;
  void OnStart() override;
  void OnPointerClick(const engine::PointerEvent&) override { SetVibrationSetting(); }
  /// Toggles by the haptics flag: text, flag and key change together.
  void SetVibrationSetting();
  void SaveVibrationSetting(bool value);
};

}  // namespace game
