#pragma once
// The stickman mode's ball: it carries the damage enemies take, starts moving at the game start,
// and on a plank hit speeds up and raises its damage, up to the forced maximum.

#include "player/Ball.h"

namespace game {

class BallStickman : public Ball {
 public:
  int startForce = 10;
  int forceStep = 5;
  int maxForce = 50;

  /// Handler of onGameStart.
  void RunHandler() { startMovement = true; }

  static void Declare(engine::TypeBuilder<BallStickman>& t) {
    DeclareBall(t);
    t.Field("startForce", &BallStickman::startForce)
        .Field("forceStep", &BallStickman::forceStep)
        .Field("maxForce", &BallStickman::maxForce);
  }

 protected:
  bool StartsForced() const override { return startForce == maxForce; }
  void SetForcedDamage() override { startForce = maxForce; }
  void StartVariant() override;
  void SurfaceHit() override;
  void PlankHit() override;

 private:
  void IncreaseForce();
};

}  // namespace game
