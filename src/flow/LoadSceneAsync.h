#pragma once
// The scene-loading routine shared by the entry scene and the success screen: starts loading a
// scene in the background and waits, frame by frame, until it is live. The routine goes away
// with the old scene, which is replaced by the new one.

#include "platform/time/Routine.h"

namespace engine {
class Component;
}

namespace game {

/// A routine for `owner` to run with StartRoutine.
engine::Routine LoadSceneAsync(engine::Component& owner, int sceneIndex);

}  // namespace game
