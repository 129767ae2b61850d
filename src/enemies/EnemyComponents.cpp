#include "enemies/EnemyComponents.h"

#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterEnemyComponents(engine::ComponentRegistry&) {}

}  // namespace game
