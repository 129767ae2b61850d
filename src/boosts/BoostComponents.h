#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the boost components under their level-data names.
void RegisterBoostComponents(engine::ComponentRegistry& registry);

}  // namespace game
