#include "game/DevShortcuts.h"

#include "flow/GameEvents.h"
#include "platform/core/Engine.h"

namespace game {

void InstallDevShortcuts(engine::Engine& engine) {
  engine.AddEndOfFrameHook([&engine](engine::Scene&) {
    GameEvents* hub = GameEvents::gameEvents.Get();
    if (!hub) return;
    if (engine.GetInput().KeyDown('w')) hub->LevelSuccess();
    if (engine.GetInput().KeyDown('l')) hub->LevelFailed();
  });
}

}  // namespace game
