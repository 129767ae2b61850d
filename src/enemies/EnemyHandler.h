#pragma once
// The wave driver of a stickman level. From the game start it activates one wave every
// `delayTime` seconds (wave k at k × delayTime) and raises the hub's tick with the same period
// for as long as its entity lives. Its `delayTime` is also the step period of every enemy and
// pickup beneath it, and it holds the template of the enemies' health bars.

#include <vector>

#include "enemies/EnemiesArray.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Routine.h"

namespace game {

class EnemyHandler : public engine::Component {
 public:
  /// The waves, in the order in which they enter battle.
  std::vector<EnemiesArray> enemiesArray;
  /// Index of the next wave to activate; an empty wave never advances it.
  int plankCollidedCount = 0;
  /// Period of the waves, of the tick and of every step beneath this handler, whole seconds.
  int delayTime = 3;
  /// The health bar template (inactive in the level's UI) that every enemy copies.
  engine::Template healthBar;
  /// A rising enemy has logged that this level's period is too short for its dive (once per
  /// level). Not level data.
  bool shortPeriodLogged = false;

  /// Subscribes RunHandler to the game start.
  void OnStart() override;
  void OnDestroyed() override;

  /// Handler of onGameStart: starts the wave routine, then the tick routine, on this component.
  void RunHandler();
  /// Activates the waves one period apart; ends one period after the last one.
  engine::Routine PutEnemyToBattleWithDelay();
  /// Raises the hub's tick every period, without end.
  engine::Routine MoveEmemiesToForward();

  static void Declare(engine::TypeBuilder<EnemyHandler>& t) {
    t.Field("enemiesArray", &EnemyHandler::enemiesArray)
        .Field("plankCollidedCount", &EnemyHandler::plankCollidedCount)
        .Field("delayTime", &EnemyHandler::delayTime)
        .Field("healthBar", &EnemyHandler::healthBar)
        .Operation("RunHandler", &EnemyHandler::RunHandler);
  }
};

}  // namespace game
