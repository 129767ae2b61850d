#pragma once
// Registers the rendering and animation component classes with level data.

namespace engine {
class ComponentRegistry;
void RegisterRenderComponents(ComponentRegistry& registry);
}  // namespace engine
