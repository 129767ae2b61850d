#include "flow/LevelSuccessUI.h"

#include "flow/GameEvents.h"
#include "flow/LoadSceneAsync.h"
#include "platform/core/Engine.h"
#include "platform/services/Store.h"

namespace game {

void LevelSuccessUI::NextLevel() {
  if (pressed_) return;
  pressed_ = true;
  engine::Engine& e = GetEngine();
  engine::Store& store = e.GetStore();
  e.GetTweens().KillAll();
  bool randomOrder = store.GetBool("loadSceneRandomly", false);
  int current = GetScene().Index();
  int next;
  if (randomOrder) {
    next = e.GetRandom().Range(1, 8);
    // The redraw range is one shorter than the first draw's.
    while (next == current) next = e.GetRandom().Range(1, 7);
    store.SetInt("currentSceneIndex", next);
  } else {
    if (current > 10) store.SetBool("loadSceneRandomly", true);
    next = current + 1;
    store.SetInt("currentSceneIndex", next);
  }
  StartRoutine(LoadSceneAsync(*this, next));
  if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->NextLevelButtonClick();
}

}  // namespace game
