#pragma once
// Counts the enemies of a level that are still to be removed; the removal that brings the count
// to zero or below declares the level won. The enemies are the direct children of its entity.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {

class EnemyController : public engine::Component {
 public:
  /// Enemies still to be removed; no lower bound. Level data sets it to the number of enemies
  /// that the level's waves put into battle.
  int enemiesCount = 0;

  /// Called once per removed enemy: lowers the count and raises onLevelSuccess when it is at or
  /// below zero (again on every later call). Callable from any callback.
  void CheckEnemiesCount();

  static void Declare(engine::TypeBuilder<EnemyController>& t) {
    t.Field("enemiesCount", &EnemyController::enemiesCount)
        .Operation("CheckEnemiesCount", &EnemyController::CheckEnemiesCount);
  }
};

}  // namespace game
