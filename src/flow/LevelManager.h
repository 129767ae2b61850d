#pragma once
// Turns the level's outcome into what the player sees and the publisher hears: a win is
// reported, throws confetti in front of the camera and shows the success screen 2 s later; a
// loss is reported and shows the failure screen after 0.5 s.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Routine.h"

namespace game {

class LevelManager : public engine::Component {
 public:
  /// The confetti; its own position is its offset from the camera, its rotation its rotation.
  engine::Template confettiTemplate;
  engine::Template levelSuccessUI;
  engine::Template levelFailedUI;
  engine::EntityRef mainCamera;

  void OnStart() override;
  void OnDestroyed() override;
  /// Handler of onLevelSuccess.
  void LevelSuccess();
  /// Handler of onLevelFailed.
  void LevelFailed();
  /// Waits `delay` seconds of game time, then creates the screen at the template's own position.
  engine::Routine ShowScreen(engine::Template screen, float delay);

  static void Declare(engine::TypeBuilder<LevelManager>& t) {
    t.Field("confettiTemplate", &LevelManager::confettiTemplate)
        .Field("levelSuccessUI", &LevelManager::levelSuccessUI)
        .Field("levelFailedUI", &LevelManager::levelFailedUI)
        .Field("mainCamera", &LevelManager::mainCamera);
  }
};

}  // namespace game
