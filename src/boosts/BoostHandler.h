#pragma once
// Turns the stickman mode's collected boost pickups into effects, at once, within the hub's call:
//   ExtraBall           a new ball at (pickup x, `ballYPos`, pickup z);
//   KillingRandomEnemy  a lightning effect on one enemy picked at random (at most N picks among
//                       the N active "Enemy" entities), which dies without score;
//   IncreaseBallForce   nothing: the pickup is consumed;
//   LengthenPlank       for 7 s the plank's x-scale is 2.4 and the player's `xMax` 3.7, with a
//                       "2x Plank" timer 220 canvas units below the timer template's place;
//                       refused while one is in effect;
//   Bomb                an explosion effect, and `bombDamage` to every enemy collider on layer 9
//                       within `bombRadius` of the pickup, once per collider.
// Effects are removed 4 s after they are spawned.

#include <vector>

#include "flow/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Routine.h"
#include "platform/time/Tween.h"
#include "player/BallController.h"
#include "player/PlankLengthening.h"
#include "player/PlayerMovement.h"

namespace game {

class BoostHandler : public engine::Component {
 public:
  /// The player's `xMax` while the plank is lengthened.
  static constexpr float kPlankXMax = 3.7f;
  /// Spawns the extra balls.
  engine::ComponentRef<BallController> ballController;
  /// World y of an extra ball.
  float ballYPos = 0;
  /// The timer widget template (a PowerUpTimer); its own place is the anchor of the stack.
  engine::Template powerUpTimer;
  /// Its `xMax` is widened while the plank is long.
  engine::ComponentRef<PlayerMovement> playerMovement;
  /// The plank whose x-scale is stretched.
  engine::EntityRef plank;
  /// The bomb's explosion, spawned with the template's own rotation.
  engine::Template grenadeExplosionVFX;
  /// Radius of the bomb, world units.
  float bombRadius = 2;
  /// Damage per enemy collider in range.
  int bombDamage = 20;
  /// The lightning of the random kill, spawned with the template's own rotation.
  engine::Template lightningVFX;
  /// The latest search for enemies.
  std::vector<engine::EntityRef> enemies;
  /// Timer widgets counted as shown.
  int instantiatedTimers = 0;
  /// A plank lengthening is in effect.
  bool lenghtenPlankStarted = false;

  /// Subscribes StartBoost to the hub's boost event, for the rest of the level.
  void OnStart() override;

  /// The hub's listener: applies the effect of `boostType`. `boostPosition` is the pickup's
  /// entity, still where it was collected; `collidedBall` is not used.
  void StartBoost(BoostType boostType, engine::EntityRef boostPosition,
                  engine::EntityRef collidedBall);
  /// Spawns `vfxTemplate` at `vfxPosition` with its own rotation and removes it 4 s later.
  void InstantiateVFX(const engine::Template& vfxTemplate, engine::Vec3 vfxPosition);
  /// Waits `time` seconds, then destroys `vfx`.
  engine::Routine DestroyVFX(engine::EntityRef vfx, float time);
  /// Waits 7 s, then gives the player back `playerXMax` and tweens the plank back to `scale`'s x.
  engine::Routine LengthenPlankTimer(engine::EntityRef plank, engine::Vec3 scale,
                                     engine::ComponentRef<PlayerMovement> playerMovement,
                                     float playerXMax);
  /// Waits 7 s, then counts one timer fewer.
  engine::Routine DestroyInstantiatedTimer();

  static void Declare(engine::TypeBuilder<BoostHandler>& t) {
    t.Field("ballController", &BoostHandler::ballController)
        .Field("ballYPos", &BoostHandler::ballYPos)
        .Field("powerUpTimer", &BoostHandler::powerUpTimer)
        .Field("playerMovement", &BoostHandler::playerMovement)
        .Field("plank", &BoostHandler::plank)
        .Field("grenadeExplosionVFX", &BoostHandler::grenadeExplosionVFX)
        .Field("bombRadius", &BoostHandler::bombRadius)
        .Field("bombDamage", &BoostHandler::bombDamage)
        .Field("lightningVFX", &BoostHandler::lightningVFX)
        .Field("instantiatedTimers", &BoostHandler::instantiatedTimers)
        .Field("lenghtenPlankStarted", &BoostHandler::lenghtenPlankStarted);
  }

 private:
  void ExtraBall(engine::Vec3 at);
  void KillingRandomEnemy();
  void LengthenPlank();
  void Bomb(engine::Vec3 at);

  // The plank's tween back from the latest lengthening, and the scale it goes back to.
  PlankLengthening plankLengthening_;
};

}  // namespace game
