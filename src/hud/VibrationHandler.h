#pragma once
// The vibration switch in the settings window: a SettingSwitch of the vibration setting, under
// the name level data has always used for it.

#include "hud/SettingSwitch.h"

namespace game {

class VibrationHandler : public SettingSwitch {
 public:
  /// Toggles by the haptics flag: text, flag and key change together.
  void SetVibrationSetting() { Flip(); }

  static void Declare(engine::TypeBuilder<VibrationHandler>& t) { DeclareFields(t); }
};

}  // namespace game
