#pragma once
// The level UI's second way to open the settings window, for a control bound in level data.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {

class UIController : public engine::Component {
 public:
  engine::Template settingsModalWindow;

  /// Logs "OpenSettingsModalWindow" and opens a window (no check for one already open).
  void OpenSettingsModalWindow();

  static void Declare(engine::TypeBuilder<UIController>& t) {
    t.Field("settingsModalWindow", &UIController::settingsModalWindow)
        .Operation("OpenSettingsModalWindow", &UIController::OpenSettingsModalWindow);
  }
};

}  // namespace game
