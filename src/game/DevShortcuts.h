#pragma once
// Developer keys (with --dev): W raises the level success and L the level failure, in any level;
// F shows or hides the developer overlay (frame time above the scene's name), in every level.

namespace engine {
class Engine;
}

namespace game {

/// Installs the keys on `engine` for the rest of its life.
void InstallDevShortcuts(engine::Engine& engine);

}  // namespace game
