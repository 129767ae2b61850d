#include "hud/SettingSwitch.h"

#include "hud/VibrationSetting.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/services/Store.h"

namespace game {

void SettingSwitch::OnCreated() {
  text = GetEntity().GetComponent<engine::UIText>();
  image = GetEntity().GetComponent<engine::UIImage>();
}

void SettingSwitch::OnStart() {
  // The vibration key is applied (and created when missing) as the switch shows; the sound key
  // was applied when the game started.
  Show(setting == Setting::Vibration ? ApplyStoredVibration(GetEngine()) : Current());
}

bool SettingSwitch::Current() {
  return setting == Setting::Vibration ? GetEngine().GetHaptics().Enabled()
                                       : GetEngine().GetAudio().Enabled();
}

void SettingSwitch::Show(bool on) {
  if (engine::UIText* t = text.Get()) t->text = on ? "ON" : "OFF";
  if (engine::UIImage* i = image.Get()) i->color = on ? onColor : offColor;
}

void SettingSwitch::Flip() {
  const bool on = !Current();
  Show(on);
  if (setting == Setting::Vibration) {
    GetEngine().GetHaptics().SetEnabled(on);
  } else {
    GetEngine().GetAudio().SetEnabled(on);
  }
  GetEngine().GetStore().SetBool(setting == Setting::Vibration ? "vibration" : "sound", on);
}

}  // namespace game
