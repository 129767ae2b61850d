#pragma once
// A power-up cube: the pickup of the number-cube mode. It is thrown, lands, creeps and pulses as
// a number cube does (see ThrownCube) but has no number: the first ball that touches it collects
// it, and so does the failure line when the cube reaches it. Collection announces `powerUpType`
// through the hub (onColliderPowerUp, with the cube's own entity as the place and the collecting
// entity), shows the burst and removes the cube. At the line the collecting entity is the line's,
// except for IncreaseBallForce, which hands over any one active number-cube ball so that the
// effect has a ball to act on (the line's entity when no ball is in play). The plank does not
// push it, and it is not counted among the level's enemies.
//
// Set-up: the ThrownCube set-up; the cube's renderer colours the burst.

#include "cubes/ThrownCube.h"
#include "flow/GameTypes.h"

namespace game {

class PowerUp2048 : public ThrownCube {
 public:
  /// What the cube grants.
  PowerUpType powerUpType = PowerUpType::ExtraBall;

  PowerUp2048() { movingSpeed = 0.25f; }

  void OnStart() override;
  void OnContactBegin(const engine::Collision& c) override;
  void OnTriggerEnter(const engine::TriggerEvent& t) override;

  /// For level data: lands the cube at once, plays the animation state "CubeDeform" and shows
  /// the burst as a child of the cube (removed 3 s later). Nothing in the game calls it.
  void RunDeformAnimation();

  static void Declare(engine::TypeBuilder<PowerUp2048>& t) {
    DeclareThrown(t);
    t.Field("powerUpType", &PowerUp2048::powerUpType)
        .Operation("RunDeformAnimation", &PowerUp2048::RunDeformAnimation);
  }

 private:
  void Collect(engine::EntityRef collecting);
};

}  // namespace game
