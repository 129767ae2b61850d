#pragma once
// Registers the number-cube mode's components with level data.

namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterCubeComponents(engine::ComponentRegistry& registry);
}  // namespace game
