/*
 * Hands the caller's registry to the UI, physics and render subsystems in turn; each adds its own
 * component classes.
 */
#include "platform/core/PlatformComponents.h"

#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UIComponents.h"

namespace engine {

void RegisterPlatformComponents(ComponentRegistry& registry) {
  RegisterUIComponents(registry);
  RegisterPhysicsComponents(registry);
  RegisterRenderComponents(registry);
}

}  // namespace engine
