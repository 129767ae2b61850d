/*
 * Copies the damage reported by one stickman ball to all of them and moves the bar with each
 * report. `stickmen_` shares its indices with the base's `balls`, so both must grow and shrink
 * together.
 */
#include "player/BallController.h"

#include "flow/GameEvents.h"
#include "hud/VibrationSetting.h"
#include "platform/core/Engine.h"
#include "player/BallStickman.h"

namespace game {

void BallController::OnStart() {
  BallControllerBase::OnStart();
  // Damage 10 to 50 gives 1 / 40 * 5 = 0.125, so eight events fill the bar.
  forceStep = (1.f / static_cast<float>(maxForce - startForce)) * 5.f;
  ApplyStoredVibration(GetEngine());
}

void BallController::SubscribeVariant() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onBallIncreaseForce.Subscribe(this, &BallController::ChangeStartForce);
}

void BallController::ConfigureSpawned(Ball& ball) {
  ball.startSpeed = startSpeed;
  if (auto* s = dynamic_cast<BallStickman*>(&ball)) s->startForce = startForce;
}

void BallController::ChangeStartForce(int force) {
  startForce = force;
  for (const engine::ComponentRef<BallStickman>& ref : stickmen_) {
    BallStickman* b = ref.Get();
    if (!b) continue;
    b->startForce = startForce;
    if (startForce == maxForce) b->StartWithIncreasedBallForce();
  }
  AdvanceBar(forceStep);
  // The bar keeps growing past full, so an existing caption blocks another.
  if (currentBarValue >= 0.98f && !instantiatedBlinkText) ShowBlinkText("MAX DAMAGE");
}

void BallController::BallRegistered(Ball* ball) {
  // Another kind of ball still gets an empty entry, which keeps the indices aligned.
  stickmen_.emplace_back(dynamic_cast<BallStickman*>(ball));
}

void BallController::BallUnregistered(size_t index) {
  stickmen_.erase(stickmen_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool BallController::ContactAfterWin(engine::Entity& other) {
  // Returning true makes the base skip its loss count and respawn.
  GetScene().Destroy(&other);
  return true;
}

void BallController::BallLost() {
  GetEngine().GetHaptics().Play(engine::HapticPreset::Warning);
}

void BallController::ResetValues() {
  startForce = 10;
  startSpeed = 10;
}

}  // namespace game
