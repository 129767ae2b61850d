#pragma once
// Turns the power-up cubes a level's balls collect into effects, at once, within the hub's call:
//   ExtraBall          a new ball where the power-up was, at the height of `extraBallTemplate`;
//   DeleteRandomEnemy  one randomly picked landed number cube vanishes (at most N picks of the N
//                      active "Enemy" entities; no burst, no score; its removal is counted);
//   IncreaseBallForce  the collecting ball hits with force 4 for 7 s, with a "2x Damage" timer;
//                      refused while one runs and for a ball forced for good;
//   LengthenPlank      for 7 s the plank's x-scale is 2.4 and the player's `xMax` 2.4, with a
//                      "2x Plank" timer; refused while one runs.
// Timers are stacked 150 canvas units apart below the timer template's place, by the count of
// timers shown; a timer keeps its place when an earlier one goes.

#include "flow/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Routine.h"
#include "player/Ball2048Controller.h"
#include "player/PlankLengthening.h"
#include "player/PlayerMovement.h"

namespace game {

class PowerUpController : public engine::Component {
 public:
  /// The player's `xMax` while the plank is lengthened.
  static constexpr float kPlankXMax = 2.4f;
  /// The timer widget template (a PowerUpTimer); its own place is the anchor of the stack.
  engine::Template powerUpTimer;
  /// Only the world y of its own position is read: the height of an extra ball.
  engine::Template extraBallTemplate;
  engine::ComponentRef<PlayerMovement> playerMovement;
  /// The plank whose x-scale is stretched.
  engine::EntityRef plank;
  engine::ComponentRef<Ball2048Controller> ball2048Controller;
  /// Timers counted as shown, of both timed kinds together.
  int instantiatedTimers = 0;
  bool lenghtenPlankStarted = false;
  /// A force increase granted here is in effect.
  bool increaseBallForceStarted = false;

  void OnStart() override;

  /// The hub's listener: applies the effect of `powerUpType`. `powerUpPosition` is the power-up
  /// cube's entity, `collidedBall` the collecting entity.
  void StartPowerUp(PowerUpType powerUpType, engine::EntityRef powerUpPosition,
                    engine::EntityRef collidedBall);

  /// Waits 7 s, then counts one timer fewer.
  engine::Routine DestroyInstantiatedTimer();
  /// Waits 7 s, then lets the next force increase in.
  engine::Routine DestroyIncreaseBallForce();
  /// Waits 7 s, then gives the player back `playerXMax` and tweens the plank back to `scale`'s x.
  engine::Routine LengthenPlankTimer(engine::EntityRef plank, engine::Vec3 scale,
                                     engine::ComponentRef<PlayerMovement> playerMovement,
                                     float playerXMax);

  static void Declare(engine::TypeBuilder<PowerUpController>& t) {
    t.Field("powerUpTimer", &PowerUpController::powerUpTimer)
        .Field("extraBallTemplate", &PowerUpController::extraBallTemplate)
        .Field("playerMovement", &PowerUpController::playerMovement)
        .Field("plank", &PowerUpController::plank)
        .Field("ball2048Controller", &PowerUpController::ball2048Controller)
        .Field("instantiatedTimers", &PowerUpController::instantiatedTimers)
        .Field("lenghtenPlankStarted", &PowerUpController::lenghtenPlankStarted)
        .Field("increaseBallForceStarted", &PowerUpController::increaseBallForceStarted);
  }

 private:
  void ExtraBall(engine::EntityRef powerUpPosition);
  void DeleteRandomEnemy();
  void IncreaseBallForce(engine::EntityRef collidedBall);
  void LengthenPlank();
  void InstantiateTimer(const char* text);

  PlankLengthening plankLengthening_;
};

}  // namespace game
