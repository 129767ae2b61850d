#pragma once
// The warning marker above an enemy that has entered the failure line's volume: a floating
// marker that bobs 0.6 up and down. With `attachedEnemy` set it also glides towards 4 units above
// that entity every frame.

#include "hud/FloatingMarker.h"

namespace game {

class ExclamationMark : public FloatingMarker {
 public:
  ExclamationMark() : FloatingMarker(0.6f) {}

  /// An entity to follow; nothing in the game sets it.
  engine::EntityRef attachedEnemy;

  void OnUpdate() override;

  static void Declare(engine::TypeBuilder<ExclamationMark>& t) {
    DeclareMotion(t);
    t.Field("attachedEnemy", &ExclamationMark::attachedEnemy);
  }
};

}  // namespace game
