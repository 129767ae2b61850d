#pragma once
// The number-cube mode's ball: its damage `force` divides a cube's number; it starts moving at
// the first press, and a power-up doubles its force for 7 s.

#include "platform/time/Routine.h"
#include "player/Ball.h"

namespace game {

class Ball2048 : public Ball {
 public:
  int force = 2;

  void OnUpdate() override;
  void OnDestroyed() override;
  /// Raises `force` to 4 for 7 s (nothing when the ball is forced for good). A second call while
  /// one runs starts another; each restores the normal look 7 s after its own start.
  void IncreaseBallForce();

  static void Declare(engine::TypeBuilder<Ball2048>& t) {
    DeclareBall(t);
    t.Field("force", &Ball2048::force);
  }

 protected:
  bool StartsForced() const override { return startSpeed == maxSpeed; }
  void SetForcedDamage() override { force = 4; }
  void PlankHit() override;

 private:
  engine::Routine ForceRaise();
  engine::RoutineHandle forceRaise_;
};

/// Behaves exactly as Ball2048, under its own name.
class BallMovement : public Ball2048 {
 public:
  static void Declare(engine::TypeBuilder<BallMovement>& t) { t.Inherit<Ball2048>(); }
};

}  // namespace game
