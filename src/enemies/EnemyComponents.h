#pragma once
// Registers the stickman-mode enemy components with level data.

namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterEnemyComponents(engine::ComponentRegistry& registry);
}  // namespace game
