#pragma once
// On the surfaces balls bounce off: every ball strike leaves a decal for `destroyTime` seconds.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Routine.h"

namespace game {

class RicochetedColliders : public engine::Component {
 public:
  engine::Template ballDecalVFX;
  float destroyTime = 3;

  void OnContactBegin(const engine::Collision& c) override;
  /// Waits `seconds`, then destroys `effect`.
  engine::Routine DestroyVFX(engine::EntityRef effect, float seconds);

  static void Declare(engine::TypeBuilder<RicochetedColliders>& t) {
    t.Field("ballDecalVFX", &RicochetedColliders::ballDecalVFX)
        .Field("destroyTime", &RicochetedColliders::destroyTime);
  }
};

}  // namespace game
