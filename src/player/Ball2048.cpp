/*
 * Starts the ball on a press, speeds it up at planks until the limit forces it for good, and times
 * the temporary raise in a routine.
 */
#include "player/Ball2048.h"

#include "platform/core/Engine.h"

namespace game {

void Ball2048::OnUpdate() {
  if (GetEngine().GetInput().PointerDown() && !instantiatedBall) startMovement = true;
}

void Ball2048::PlankHit() {
  if (!IncreaseSpeed()) StartWithIncreasedBallForce();
}

void Ball2048::IncreaseBallForce() {
  if (startWithIncreasedBallForce) return;
  forceRaise_ = StartRoutine(ForceRaise());
}

engine::Routine Ball2048::ForceRaise() {
  force = 4;
  ShowLook(true);
  co_await engine::WaitSeconds(7.f);
  // The ball may have been forced for good during the wait, which must not be undone.
  if (startWithIncreasedBallForce) co_return;
  ShowLook(false);
  force = 2;
}

void Ball2048::OnDestroyed() {
  StopRoutine(forceRaise_);
  Ball::OnDestroyed();
}

}  // namespace game
