#include "hud/SettingsModalWindow.h"

#include "flow/GameEvents.h"
#include "hud/SettingSwitch.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"

namespace game {

void SettingsModalWindow::OnStart() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onGameStart.Subscribe(this, &SettingsModalWindow::CloseModalWindow);
  AddSoundRow();
}

void SettingsModalWindow::OnDestroyed() {
  // The hub may be gone before the window, so it is looked up again.
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onGameStart.Unsubscribe(this, &SettingsModalWindow::CloseModalWindow);
}

void SettingsModalWindow::AddSoundRow() {
  // Made when the window opens rather than authored beside the vibration row, so that loading a
  // level makes no more entities than it did (their serial numbers are in every trace).
  for (const engine::EntityRef& from : soundRow) {
    engine::Entity* source = from.Get();
    if (!source) continue;
    engine::Entity* copy = GetScene().Instantiate(engine::Template(from), source->Parent());
    if (!copy) continue;
    if (auto* rect = copy->GetComponent<engine::RectTransform>())
      rect->anchoredPosition = rect->anchoredPosition + soundRowOffset;
    if (auto* sw = copy->GetComponent<SettingSwitch>()) {
      sw->setting = Setting::Sound;
      copy->SetName("Sound");
    } else if (auto* label = copy->GetComponent<engine::UIText>()) {
      label->text = "SOUND";
      copy->SetName("SoundLabel");
    }
  }
}

void SettingsModalWindow::CloseModalWindow() {
  GetScene().Destroy(&GetEntity());
}

}  // namespace game
