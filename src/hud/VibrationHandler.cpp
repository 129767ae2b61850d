/*
 * Starts the switch from the stored setting and, on each toggle, pushes the new state to the
 * label, the haptics flag and the store.
 */
#include "hud/VibrationHandler.h"

#include "hud/VibrationSetting.h"
#include "platform/core/Engine.h"
#include "platform/services/Store.h"

namespace game {

void VibrationHandler::OnCreated() {
  text = GetEntity().GetComponent<engine::UIText>();
  image = GetEntity().GetComponent<engine::UIImage>();
}

void VibrationHandler::OnStart() {
  Show(ApplyStoredVibration(GetEngine()));
}

void VibrationHandler::Show(bool on) {
  if (engine::UIText* t = text.Get()) t->text = on ? "ON" : "OFF";
  if (engine::UIImage* i = image.Get()) i->color = on ? onColor : offColor;
}

void VibrationHandler::SetVibrationSetting() {
  engine::Haptics& haptics = GetEngine().GetHaptics();
  // The live haptics flag is what gets inverted, not the label or the stored key.
  bool on = !haptics.Enabled();
  Show(on);
  haptics.SetEnabled(on);
  SaveVibrationSetting(on);
}

void VibrationHandler::SaveVibrationSetting(bool value) {
  GetEngine().GetStore().SetBool("vibration", value);
}

}  // namespace game
