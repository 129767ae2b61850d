/*
 * Starts the engine's background load of one scene and suspends once per frame until it is done.
 */
#include "flow/LoadSceneAsync.h"

#include "platform/core/Engine.h"

namespace game {

engine::Routine LoadSceneAsync(engine::Component& owner, int sceneIndex) {
  engine::AsyncLoad load = owner.GetEngine().LoadSceneAsync(sceneIndex);
  while (!load.IsDone()) co_await engine::WaitFrame();
}

}  // namespace game
