#pragma once
// The question mark a power-up cube carries: a floating marker that bobs 0.2 up and down.

#include "hud/FloatingMarker.h"

namespace game {

class PowerUpQuestion : public FloatingMarker {
 public:
  PowerUpQuestion() : FloatingMarker(0.2f) {}

  static void Declare(engine::TypeBuilder<PowerUpQuestion>& t) { DeclareMotion(t); }
};

}  // namespace game
