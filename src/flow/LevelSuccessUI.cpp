#include "flow/LevelSuccessUI.h"

#include "flow/GameEvents.h"
#include "flow/LevelOrder.h"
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
  // A list too short for the order is refused when it loads; without one (a scene opened by its
  // path) the levels only go on in sequence.
  int count = static_cast<int>(e.Scenes().size());
  bool listed = count >= LevelOrder::kMinimumScenes;
  auto draw = [&] {
    int last = LevelOrder::RandomLast(count);
    int drawn = e.GetRandom().Range(1, last);
    // The redraw range is one shorter than the first draw's.
    while (drawn == current) drawn = e.GetRandom().Range(1, last - 1);
    return drawn;
  };
  int next;
  if (randomOrder && listed) {
    next = draw();
  } else {
    if (listed && current >= LevelOrder::RandomFrom(count))
      store.SetBool("loadSceneRandomly", true);
    next = current + 1;
    // Past the last scene (a store edited to resume there in order, or a list that has grown
    // shorter) there is nothing to load in order: the next level is drawn as in random order.
    if (listed && next >= count) next = draw();
  }
  store.SetInt("currentSceneIndex", next);
  StartRoutine(LoadSceneAsync(*this, next));
  if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->NextLevelButtonClick();
}

}  // namespace game
