#pragma once
// The settings window; it closes itself at the game start or through its close control. Its sound
// row is the vibration row copied one row down when the window opens (the label reading "SOUND",
// the switch switching sound), so that both rows always look and behave the same.

#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {

class SettingsModalWindow : public engine::Component {
 public:
  /// The vibration row's label and switch, copied for the sound row.
  std::vector<engine::EntityRef> soundRow;
  /// Where the sound row sits against the vibration row, in canvas units.
  engine::Vec2 soundRowOffset{0, -150};

  void OnStart() override;
  void OnDestroyed() override;
  /// Destroys the window (the close control, and the game start).
  void CloseModalWindow();

  static void Declare(engine::TypeBuilder<SettingsModalWindow>& t) {
    t.Field("soundRow", &SettingsModalWindow::soundRow)
        .Field("soundRowOffset", &SettingsModalWindow::soundRowOffset)
        .Operation("CloseModalWindow", &SettingsModalWindow::CloseModalWindow);
  }

 private:
  void AddSoundRow();
};

}  // namespace game
