/*
 * Answers a plank hit by telling the hub, then raising speed and damage independently: damage
 * still grows once the speed is at its limit.
 */
#include "player/BallStickman.h"

#include "flow/GameEvents.h"
#include "hud/VibrationSetting.h"
#include "platform/core/Engine.h"

namespace game {

void BallStickman::StartVariant() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onGameStart.Subscribe(this, &BallStickman::RunHandler);
  ApplyStoredVibration(GetEngine());
}

void BallStickman::SurfaceHit() {
  GetEngine().GetHaptics().Play(engine::HapticPreset::MediumImpact);
}

void BallStickman::PlankHit() {
  if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->PlankRicochet();
  IncreaseSpeed();
  IncreaseForce();
}

void BallStickman::IncreaseForce() {
  int f = startForce + forceStep;
  // 45 + 5 is not below 50, so the ball turns forced, which sets `startForce` to 50 before it is
  // reported.
  if (f < maxForce) {
    startForce = f;
  } else {
    StartWithIncreasedBallForce();
  }
  if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->BallIncreaseForce(startForce);
}

}  // namespace game
