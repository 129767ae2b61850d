#include "hud/VibrationHandler.h"

#include "hud/VibrationSetting.h"
#include "platform/core/Engine.h"
#include "platform/services/Store.h"

namespace game {

void VibrationHandler::OnCreated() {
  text = GetEntity().GetComponent<engine::UIText>();
}

void VibrationHandler::OnStart() {
  bool on = ApplyStoredVibration(GetEngine());
  if (engine::UIText* t = text.Get()) t->text = on ? "ON" : "OFF";
}

void VibrationHandler::SetVibrationSetting() {
  engine::Haptics& haptics = GetEngine().GetHaptics();
  bool on = !haptics.Enabled();
  if (engine::UIText* t = text.Get()) t->text = on ? "ON" : "OFF";
  haptics.SetEnabled(on);
  SaveVibrationSetting(on);
}

void VibrationHandler::SaveVibrationSetting(bool value) {
  GetEngine().GetStore().SetBool("vibration", value);
}

}  // namespace game
