#pragma once
// The line revealer: slides its entity towards the player at `linesSpeed` units per second (at
// most 1 unit in a frame) and reveals the entities of `linesArray` one by one, the first when it
// starts and one more for each unit travelled, at most one in a frame.

#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {

class EnemyLines : public engine::Component {
 public:
  /// The entities to reveal, in order.
  std::vector<engine::EntityRef> linesArray;
  /// Sliding speed, world units per second.
  float linesSpeed = 1;
  /// Index of the entity revealed last.
  int lastLineIndex = 0;
  /// World z at which the last reveal happened.
  float lastPosition = 0;

  void OnStart() override;
  void OnUpdate() override;

  static void Declare(engine::TypeBuilder<EnemyLines>& t) {
    t.Field("linesArray", &EnemyLines::linesArray)
        .Field("linesSpeed", &EnemyLines::linesSpeed)
        .Field("lastLineIndex", &EnemyLines::lastLineIndex)
        .Field("lastPosition", &EnemyLines::lastPosition);
  }

 private:
  void Reveal(int index);
};

}  // namespace game
