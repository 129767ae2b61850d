#pragma once
// The number-cube mode's ball controller: the bar fills with each speed event, every ball turns
// forced at the top speed, and each speed event at a full bar shows another "2x DAMAGE".

#include "player/BallControllerBase.h"

namespace game {

class Ball2048Controller : public BallControllerBase {
 public:
  float maxSpeed = 30;
  /// Bar fill per speed event: 1 / (maxSpeed - startSpeed), computed at start.
  float speedStep = 0;

  void OnStart() override;

  static void Declare(engine::TypeBuilder<Ball2048Controller>& t) {
    DeclareController(t);
    t.Field("maxSpeed", &Ball2048Controller::maxSpeed);
  }

 protected:
  void ConfigureSpawned(Ball& ball) override;
  void SpeedChanged() override;
  bool ContactAfterWin(engine::Entity&) override { return true; }  // the zone is off
  void ResetValues() override { startSpeed = 10; }
};

}  // namespace game
