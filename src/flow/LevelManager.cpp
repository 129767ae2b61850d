/*
 * Answers the hub's win and loss events. Each handler first reports the result under the stored
 * level number, then plays its cue and leaves the screen to a routine, so the raise is not held up
 * by the delay. Without a hub at start nothing is subscribed, and a template that does not resolve
 * is skipped.
 */
#include "flow/LevelManager.h"

#include <string>

#include "flow/GameEvents.h"
#include "flow/SoundCues.h"
#include "platform/core/Engine.h"
#include "platform/services/Store.h"
#include "publisher/VelmoraIntegration.h"

namespace game {

namespace {
void Report(engine::Engine& e, LevelFinishedResult result) {
  std::string level = std::to_string(e.GetStore().GetInt("currentLevel", 1));
  if (VelmoraIntegration* publisher = VelmoraIntegration::instance)
    publisher->RaiseLevelFinishedEvent(level, result, "", "", "");
}
}  // namespace

void LevelManager::OnStart() {
  if (GameEvents* hub = GameEvents::gameEvents.Get()) {
    hub->onLevelSuccess.Subscribe(this, &LevelManager::LevelSuccess);
    hub->onLevelFailed.Subscribe(this, &LevelManager::LevelFailed);
  }
}

void LevelManager::OnDestroyed() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onLevelSuccess.Unsubscribe(this, &LevelManager::LevelSuccess);
}

void LevelManager::LevelSuccess() {
  Report(GetEngine(), LevelFinishedResult::win);
  SoundCues::Play(GetEngine(), &SoundCues::won);
  if (engine::Entity* t = confettiTemplate.Get()) {
    engine::Entity* camera = mainCamera.Get();
    // Set again as a local position: under the camera, the template's position has to count from
    // the camera.
    if (engine::Entity* confetti =
            GetScene().Instantiate(confettiTemplate, t->Position(), t->Rotation(), camera))
      confetti->SetLocalPosition(t->Position());
  }
  StartRoutine(ShowScreen(levelSuccessUI, 2.f));
}

void LevelManager::LevelFailed() {
  Report(GetEngine(), LevelFinishedResult::lose);
  SoundCues::Play(GetEngine(), &SoundCues::failed);
  StartRoutine(ShowScreen(levelFailedUI, 0.5f));
}

// `screen` is taken by value, since the routine still reads it after the handler has returned.
engine::Routine LevelManager::ShowScreen(engine::Template screen, float delay) {
  co_await engine::WaitSeconds(delay);
  if (engine::Entity* t = screen.Get())
    GetScene().Instantiate(screen, t->Position(), engine::Quat::Identity(), nullptr);
}

}  // namespace game
