/*
 * Keeps the window subscribed to the game start from its own start until it is destroyed.
 */
#include "hud/SettingsModalWindow.h"

#include "flow/GameEvents.h"
#include "platform/core/Engine.h"

namespace game {

void SettingsModalWindow::OnStart() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onGameStart.Subscribe(this, &SettingsModalWindow::CloseModalWindow);
}

void SettingsModalWindow::OnDestroyed() {
  // The hub may be gone before the window, so it is looked up again.
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onGameStart.Unsubscribe(this, &SettingsModalWindow::CloseModalWindow);
}

void SettingsModalWindow::CloseModalWindow() {
  GetScene().Destroy(&GetEntity());
}

}  // namespace game
