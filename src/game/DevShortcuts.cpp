/*
 * Hooks the developer keys into the engine's frame and scene-load callbacks. Both hooks share one
 * DevOverlay, so the choice made with F outlives the scene that held the overlay's entity.
 */
#include "game/DevShortcuts.h"

#include <memory>

#include "flow/GameEvents.h"
#include "hud/FPS.h"
#include "platform/core/Engine.h"

namespace game {

namespace {
// The developer overlay that F switches on and off, kept across scene changes.
struct DevOverlay {
  bool shown = false;
  engine::EntityRef entity;

  void Show(engine::Scene& scene) {
    // A reference that still resolves means the overlay is already up, so a second one is not
    // made.
    if (!shown || entity.Get()) return;
    engine::Entity* e = scene.CreateEntity("DevOverlay");
    FPS* fps = e->AddComponent<FPS>();
    fps->showFPS = true;
    fps->showSceneName = true;
    entity = e->Ref();
  }
  void Toggle(engine::Scene& scene) {
    // The flag flips first because Show does nothing while it is false.
    shown = !shown;
    if (shown)
      Show(scene);
    else if (engine::Entity* e = entity.Get())
      scene.Destroy(e);
  }
};
}  // namespace

void InstallDevShortcuts(engine::Engine& engine) {
  auto overlay = std::make_shared<DevOverlay>();
  engine.AddSceneLoadedHook([overlay](engine::Scene& scene) { overlay->Show(scene); });
  engine.AddEndOfFrameHook([&engine, overlay](engine::Scene& scene) {
    // F is handled before the hub check, so it also works in a scene without GameEvents.
    if (engine.GetInput().KeyDown('f')) overlay->Toggle(scene);
    GameEvents* hub = GameEvents::gameEvents.Get();
    if (!hub) return;
    if (engine.GetInput().KeyDown('w')) hub->LevelSuccess();
    if (engine.GetInput().KeyDown('l')) hub->LevelFailed();
  });
}

}  // namespace game
