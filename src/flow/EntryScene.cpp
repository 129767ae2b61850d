#include "flow/EntryScene.h"

#include "flow/LoadSceneAsync.h"
#include "platform/core/Engine.h"
#include "platform/services/Store.h"

namespace game {

void EntryScene::OnCreated() {
  engine::Engine& e = GetEngine();
  int index = e.GetStore().GetInt("currentSceneIndex", 1);
  // A stored scene that the list no longer has (levels removed by an update, a damaged store)
  // would leave the player on an empty entry scene for good: start from the first level instead.
  int count = static_cast<int>(e.Scenes().size());
  if (index < 1 || index >= count) {
    // Scene 0 is in the list, but it is this entry scene: resuming there would start nothing.
    const char* why = index == 0 ? " is the entry scene, not a level" : " is not in the scene list";
    if (count > 1)
      e.GetLog().Line("EntryScene: stored scene " + std::to_string(index) + why +
                      "; loading scene 1");
    index = 1;
  }
  StartRoutine(LoadSceneAsync(*this, index));
}

}  // namespace game
