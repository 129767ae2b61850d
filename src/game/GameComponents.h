#pragma once
// Registers every game component class with level data.

namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterGameComponents(engine::ComponentRegistry& registry);
}  // namespace game
