#include "platform/render/RenderComponents.h"

#include "platform/data/ComponentRegistry.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry&) {}

}  // namespace engine
