#include "platform/physics/PhysicsComponents.h"

#include "platform/data/ComponentRegistry.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry&) {}

}  // namespace engine
