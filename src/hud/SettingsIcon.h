#pragma once
// The settings icon shown before play: a click opens the settings window; the game start
// removes the icon.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {

class SettingsIcon : public engine::Component {
 public:
  engine::Template settingsModalWindow;

  void OnStart() override;
  void OnDestroyed() override;
  void OnPointerClick(const engine::PointerEvent&) override;
  /// Handler of onGameStart: destroys the icon.
  void DestroyIcon();

  static void Declare(engine::TypeBuilder<SettingsIcon>& t) {
    t.Field("settingsModalWindow", &SettingsIcon::settingsModalWindow);
  }
};

/// Creates the settings window at its template's own position, with no rotation and no parent.
void OpenSettingsWindow(engine::Component& from, const engine::Template& window);

}  // namespace game
