/*
 * Turns speed events into bar progress and forces the registered balls when the common speed
 * equals `maxSpeed`.
 */
#include "player/Ball2048Controller.h"

#include "player/Ball.h"

namespace game {

void Ball2048Controller::OnStart() {
  BallControllerBase::OnStart();
  // Speeds 10 to 30 give 0.05, so 20 events fill the bar.
  speedStep = 1.f / (maxSpeed - startSpeed);
}

void Ball2048Controller::ConfigureSpawned(Ball& ball) {
  ball.startSpeed = startSpeed;
}

void Ball2048Controller::SpeedChanged() {
  if (startSpeed == maxSpeed)
    for (const engine::ComponentRef<Ball>& ref : RegisteredBalls())
      if (Ball* b = ref.Get()) b->StartWithIncreasedBallForce();
  AdvanceBar(speedStep);
  if (currentBarValue >= 0.98f) ShowBlinkText("2x DAMAGE");
}

}  // namespace game
