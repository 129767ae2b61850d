/*
 * Lowers the enemy count and, once none remain, reports success to the hub if there is one.
 */
#include "enemies/EnemyController.h"

#include "flow/GameEvents.h"

namespace game {

void EnemyController::CheckEnemiesCount() {
  --enemiesCount;
  if (enemiesCount <= 0)
    if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->LevelSuccess();
}

}  // namespace game
