#include "flow/LevelName.h"

#include <limits>
#include <string>

#include "flow/GameEvents.h"
#include "platform/core/Engine.h"
#include "platform/services/Store.h"

namespace game {

void LevelName::OnCreated() {
  text = GetEntity().GetComponent<engine::UIText>();
}

void LevelName::OnStart() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onNextLevelButtonClick.Subscribe(this, &LevelName::SaveData);
  engine::Store& store = GetEngine().GetStore();
  std::string title;
  if (!store.HasKey("currentLevel")) {
    title = "Level 1";
    store.SetInt("currentLevel", 1);
  } else {
    title = "Level " + std::to_string(store.GetInt("currentLevel", 1));
  }
  if (engine::UIText* t = text.Get()) t->text = title;
}

void LevelName::SaveData() {
  engine::Store& store = GetEngine().GetStore();
  if (!store.HasKey("currentLevel")) return;
  // A stored number at the top of the range stays there rather than wrapping to a negative one.
  int level = store.GetInt("currentLevel", 1);
  store.SetInt("currentLevel", level < std::numeric_limits<int>::max() ? level + 1 : level);
}

}  // namespace game
