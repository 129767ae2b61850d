#pragma once
// One wave of a stickman level: the entities that the wave driver activates together, enemies
// and boost pickups alike, in list order. A plain record in level data:
//   "enemiesArray": [{"enemy": ["e1", "e2"]}, {"enemy": ["e3"]}]

#include <vector>

#include "platform/core/Handles.h"
#include "platform/data/Record.h"

namespace game {

struct EnemiesArray {
  /// The wave's entities, activated in this order; entities that are gone are skipped.
  std::vector<engine::EntityRef> enemy;

  static void Declare(engine::RecordBuilder<EnemiesArray>& r) {
    r.Field("enemy", &EnemiesArray::enemy);
  }
};

}  // namespace game
