#pragma once
// Developer keys (with --dev): W raises the level success and L the level failure, in any level.

namespace engine {
class Engine;
}

namespace game {

/// Installs the keys on `engine` for the rest of its life.
void InstallDevShortcuts(engine::Engine& engine);

}  // namespace game
