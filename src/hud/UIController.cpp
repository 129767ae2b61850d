/*
 * Logs the request, then opens the window through the function the settings icon also uses.
 */
#include "hud/UIController.h"

#include "hud/SettingsIcon.h"
#include "platform/core/Engine.h"

namespace game {

void UIController::OpenSettingsModalWindow() {
  GetEngine().GetLog().Line("OpenSettingsModalWindow");
  OpenSettingsWindow(*this, settingsModalWindow);
}

}  // namespace game
