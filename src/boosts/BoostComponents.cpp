/*
 * Maps the two pickup component types to the names that level data uses for them.
 */
#include "boosts/BoostComponents.h"

#include "boosts/Boost.h"
#include "boosts/BoostHandler.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterBoostComponents(engine::ComponentRegistry& registry) {
  registry.Register<Boost>("Boost");
  registry.Register<BoostHandler>("BoostHandler");
}

}  // namespace game
