/*
 * Opens the settings window on a click and ties the icon's life to the game start event. The
 * opening itself is a free function, so other components can share it.
 */
#include "hud/SettingsIcon.h"

#include "flow/GameEvents.h"
#include "platform/core/Engine.h"

namespace game {

void OpenSettingsWindow(engine::Component& from, const engine::Template& window) {
  // The template's entity supplies the position; without one nothing opens.
  if (engine::Entity* t = window.Get())
    from.GetScene().Instantiate(window, t->Position(), engine::Quat::Identity(), nullptr);
}

void SettingsIcon::OnStart() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onGameStart.Subscribe(this, &SettingsIcon::DestroyIcon);
}

void SettingsIcon::OnDestroyed() {
  // Undoes the subscription from OnStart; the hub is looked up again because it may be gone by
  // now.
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onGameStart.Unsubscribe(this, &SettingsIcon::DestroyIcon);
}

void SettingsIcon::OnPointerClick(const engine::PointerEvent&) {
  OpenSettingsWindow(*this, settingsModalWindow);
}

void SettingsIcon::DestroyIcon() {
  GetScene().Destroy(&GetEntity());
}

}  // namespace game
