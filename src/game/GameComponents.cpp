#include "game/GameComponents.h"

#include "flow/GameEvents.h"
#include "flow/TapToStart.h"
#include "flow/UIEvents.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  registry.Register<GameEvents>("GameEvents");
  registry.Register<UIEvents>("UIEvents");
  registry.Register<TapToStart>("TapToStart");
}

}  // namespace game
