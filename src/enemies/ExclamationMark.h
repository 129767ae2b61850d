#pragma once
// The warning marker above an enemy that has entered the failure line's volume: it spins about
// the vertical axis, one turn per `rotationDuration`, and bobs its local y up 0.6 and down 0.6
// once per `positionDuration`, both without end. With `attachedEnemy` set it also glides towards
// 4 units above that entity every frame.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Tween.h"

namespace game {

class ExclamationMark : public engine::Component {
 public:
  /// Seconds per full turn.
  float rotationDuration = 2;
  /// Seconds per bob cycle.
  float positionDuration = 4;
  /// The endless spin and bob.
  engine::Tween rotationSequence;
  engine::Tween positionSequnce;
  /// An entity to follow; nothing in the game sets it.
  engine::EntityRef attachedEnemy;

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroyed() override;

  static void Declare(engine::TypeBuilder<ExclamationMark>& t) {
    t.Field("rotationDuration", &ExclamationMark::rotationDuration, engine::kSeconds)
        .Field("positionDuration", &ExclamationMark::positionDuration, engine::kSeconds)
        .Field("attachedEnemy", &ExclamationMark::attachedEnemy);
  }
};

}  // namespace game
