#include "player/Ball2048Controller.h"

#include "player/Ball.h"

namespace game {

void Ball2048Controller::OnStart() {
  BallControllerBase::OnStart();
  speedStep = 1.f / (maxSpeed - startSpeed);
}

void Ball2048Controller::ConfigureSpawned(Ball& ball) {
  ball.startSpeed = startSpeed;
}

void Ball2048Controller::SpeedChanged() {
  if (startSpeed == maxSpeed)
    for (engine::EntityRef e : balls)
      if (Ball* b = BallOf(e)) b->StartWithIncreasedBallForce();
  AdvanceBar(speedStep);
  if (currentBarValue >= 0.98f) ShowBlinkText("2x DAMAGE");
}

}  // namespace game
