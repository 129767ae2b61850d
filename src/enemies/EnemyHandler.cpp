/*
 * Drives a level's waves and its common beat from the game start event on. RunHandler starts two
 * independent routines with the same period: one activates the enemies of the current wave, the
 * other raises the hub's tick. The wave routine ends after the last wave, while the tick goes on.
 */
#include "enemies/EnemyHandler.h"

#include "flow/GameEvents.h"
#include "platform/core/Entity.h"

namespace game {

void EnemyHandler::OnStart() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onGameStart.Subscribe(this, &EnemyHandler::RunHandler);
}

void EnemyHandler::OnDestroyed() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onGameStart.Unsubscribe(this, &EnemyHandler::RunHandler);
}

void EnemyHandler::RunHandler() {
  StartRoutine(PutEnemyToBattleWithDelay());
  StartRoutine(MoveEmemiesToForward());
}

engine::Routine EnemyHandler::PutEnemyToBattleWithDelay() {
  for (;;) {
    // The negative check must come before the cast, which would turn -1 into a huge index.
    if (plankCollidedCount < 0 || static_cast<size_t>(plankCollidedCount) >= enemiesArray.size())
      co_return;
    const EnemiesArray& wave = enemiesArray[static_cast<size_t>(plankCollidedCount)];
    if (!wave.enemy.empty()) {
      // Copy the list: an activated enemy may change the level (spawn, destroy) meanwhile.
      const std::vector<engine::EntityRef> entities = wave.enemy;
      for (const engine::EntityRef& ref : entities)
        if (engine::Entity* e = ref.Get()) e->SetActive(true);
      ++plankCollidedCount;
    }
    co_await engine::WaitSeconds(static_cast<float>(delayTime));
  }
}

engine::Routine EnemyHandler::MoveEmemiesToForward() {
  for (;;) {
    // Waiting first puts the first tick one period after the start: with 3 s, wave 0 enters at 0 s
    // and the first tick comes at 3 s.
    co_await engine::WaitSeconds(static_cast<float>(delayTime));
    if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->EnemyHandlerDelay();
  }
}

}  // namespace game
