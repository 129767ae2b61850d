/*
 * Prepares its listed entities on activation, then waits for the hub's game start before a routine
 * writes one log line.
 */
#include "cubes/EnemyThrower.h"

#include "flow/GameEvents.h"
#include "platform/core/Engine.h"

namespace game {

void EnemyThrower::OnActivated() {
  const engine::Vec3 here = GetEntity().Position();
  for (engine::EntityRef ref : enemies)
    if (engine::Entity* e = ref.Get()) {
      e->SetPosition(here);
      e->SetActive(false);
    }
}

void EnemyThrower::OnStart() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onGameStart.Subscribe(this, &EnemyThrower::RunHandler);
}

void EnemyThrower::RunHandler() {
  // A thrower that is inactive when play starts logs no throw.
  if (IsActive()) StartRoutine(Throw());
}

engine::Routine EnemyThrower::Throw() {
  co_await engine::WaitSeconds(throwDelay);
  GetEngine().GetLog().Line("throw");
}

}  // namespace game
