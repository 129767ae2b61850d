#pragma once
// Internal: registers the engine's own component classes (UI, physics, rendering) so that level
// data can name them. Each subsystem adds its registration call in PlatformComponents.cpp.

namespace engine {
class ComponentRegistry;
void RegisterPlatformComponents(ComponentRegistry& registry);
}  // namespace engine
