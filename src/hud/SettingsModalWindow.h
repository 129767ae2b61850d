#pragma once
// The settings window; it closes itself at the game start or through its close control.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {

class SettingsModalWindow : public engine::Component {
 public:
  void OnStart() override;
  void OnDestroyed() override;
  /// Destroys the window (the close control, and the game start).
  void CloseModalWindow();

  static void Declare(engine::TypeBuilder<SettingsModalWindow>& t) {
    t.Operation("CloseModalWindow", &SettingsModalWindow::CloseModalWindow);
  }
};

}  // namespace game
