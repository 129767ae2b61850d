/*
 * Words the load error for a short scene list: 5 gives "5 scenes, but the level order needs at
 * least 6...".
 */
#include "flow/LevelOrder.h"

namespace game {

std::string LevelOrder::CheckSceneList(int sceneCount) {
  if (sceneCount >= kMinimumScenes) return {};
  return std::to_string(sceneCount) + (sceneCount == 1 ? " scene" : " scenes") +
         ", but the level order needs at least " + std::to_string(kMinimumScenes) +
         " (the entry scene and " + std::to_string(kMinimumScenes - 1) + " level scenes)";
}

}  // namespace game
