#pragma once
// Gathers the entities of `enemies` at its own place and hides them when it becomes active, and
// marks its throw moment in the log ("throw") `throwDelay` seconds after the tap that starts the
// level (the hub's game start), the moment the cubes' own throw delays count from. It
// throws nothing itself (every cube throws itself), and nothing shows the hidden entities again:
// a cube listed here takes no part in its level.

#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Routine.h"

namespace game {

class EnemyThrower : public engine::Component {
 public:
  /// Seconds from the start of play (the tap) to the throw moment.
  float throwDelay = 0;
  /// The entities gathered and hidden, in this order; entities that are gone are skipped.
  std::vector<engine::EntityRef> enemies;

  void OnActivated() override;
  void OnStart() override;

  /// Handler of onGameStart: runs Throw.
  void RunHandler();
  /// Waits `throwDelay` seconds, then logs "throw".
  engine::Routine Throw();

  static void Declare(engine::TypeBuilder<EnemyThrower>& t) {
    t.Field("throwDelay", &EnemyThrower::throwDelay).Field("enemies", &EnemyThrower::enemies);
  }
};

}  // namespace game
