#pragma once
// What the three stickman enemy kinds share beyond the enemy base: the step walker, the step
// routine, the stop on death and the white flash.
//
// Steps: while `moveToCell` is set the enemy walks along z towards `targetPositionZ` at
// `moveSpeed` (animation bool "Walk" on) and, once within 0.01 of it, stops and aims the next
// step `moveStep` nearer the player from where it stands. The step routine asks for a step every
// `delayTime` seconds; a request during a step is absorbed by it. A dead enemy's speed is 0, so
// a step under way at its death (or asked for after it) never ends.
//
// The flash: the body's and the hat's materials are swapped for copies that turn opaque white
// over 0.15 s, then the own materials come back; a hit during a flash does not restart it.

#include <utility>
#include <vector>

#include "enemies/Enemy.h"
#include "platform/anim/Animator.h"
#include "platform/render/Renderer.h"

namespace game {

class EnemyWalker : public Enemy {
 public:
  /// Length of one step along z (one floor cell).
  float moveStep = 1.5f;
  /// Walking speed, units per second; 0 once the enemy is dead.
  float moveSpeed = 1;
  /// A step is under way.
  bool moveToCell = false;
  /// World z at which the current or next step ends.
  float targetPositionZ = 0;
  /// Step period, seconds; copied from the nearest EnemyHandler when the enemy starts.
  float delayTime = 0;
  /// Receives "Walk"; fetched from the entity when the enemy enters battle.
  engine::ComponentRef<engine::Animator> animator;
  /// Flashed on every hit: the body (its whole material list) and the hat.
  engine::ComponentRef<engine::Renderer> bodyRenderer;
  engine::ComponentRef<engine::Renderer> hatRenderer;
  /// A flash is running.
  bool blinkEnemyStarted = false;

  /// The step walker. Returns at once while no step is under way.
  void OnUpdate() override;
  void OnDestroyed() override;

  /// A step begins.
  void MoveToCell() { moveToCell = true; }
  /// Handler of onEnemyDie (whichever enemy died): a dead enemy's speed drops to 0.
  void StopMovement();
  /// The step routine: every `delayTime` seconds a step is asked for, without end.
  engine::Routine MoveEmemiesToForward();

 protected:
  /// `delayTime` = the nearest EnemyHandler's period (kept when there is none).
  void ReadDelayTime();
  /// Subscribes StopMovement to onEnemyDie.
  void SubscribeStopMovement();
  /// Starts the step routine on this component.
  void StartStepRoutine();
  /// After a step has ended and the next target is set (the side move of the falling kind).
  virtual void StepEnded() {}
  /// The parts of one flash: each renderer with its own materials, and the copies shown instead.
  struct FlashParts {
    std::vector<std::pair<engine::ComponentRef<engine::Renderer>, std::vector<engine::MaterialPtr>>>
        saved;
    std::vector<engine::MaterialPtr> copies;
  };
  /// Renderers a kind flashes beyond the body and the hat (the walker's cloak).
  virtual void FlashMore(FlashParts&) {}
  /// Adds a renderer to a flash: its whole list, or only slot 0 when `firstOnly`.
  void AddToFlash(FlashParts& parts, engine::Renderer* renderer, bool firstOnly);

  void BlinkEnemy(engine::EntityRef enemy) override;

  /// The walker fields in the order the kinds declare them (the rising kind has its animator
  /// before its period).
  template <typename T>
  static void DeclareWalker(engine::TypeBuilder<T>& t, bool animatorFirst = false) {
    t.Field("moveStep", &EnemyWalker::moveStep)
        .Field("moveSpeed", &EnemyWalker::moveSpeed)
        .Field("moveToCell", &EnemyWalker::moveToCell)
        .Field("targetPositionZ", &EnemyWalker::targetPositionZ);
    if (animatorFirst) {
      t.Field("animator", &EnemyWalker::animator).Field("delayTime", &EnemyWalker::delayTime);
    } else {
      t.Field("delayTime", &EnemyWalker::delayTime).Field("animator", &EnemyWalker::animator);
    }
  }
};

}  // namespace game
