#pragma once
// The endless motion of the game's floating markers (the warning mark above an enemy or a cube,
// the question mark a power-up cube carries): from its start the marker turns about the vertical
// axis, one full turn per `rotationDuration`, and bobs its local y up by its bob height and down
// by as much once per `positionDuration`, both without end. Each marker is a component of its own
// kind with its own bob height; this is their common part.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Tween.h"

namespace game {

class FloatingMarker : public engine::Component {
 public:
  /// Seconds per full turn.
  float rotationDuration = 2;
  /// Seconds per bob cycle.
  float positionDuration = 4;
  /// The endless spin and bob.
  engine::Tween rotationSequence;
  engine::Tween positionSequnce;

  void OnStart() override;
  void OnDestroyed() override;

 protected:
  explicit FloatingMarker(float bobHeight) : bobHeight_(bobHeight) {}

  /// The fields every marker has in level data.
  template <typename T>
  static void DeclareMotion(engine::TypeBuilder<T>& t) {
    t.Field("rotationDuration", &FloatingMarker::rotationDuration, engine::kSeconds)
        .Field("positionDuration", &FloatingMarker::positionDuration, engine::kSeconds);
  }

 private:
  float bobHeight_;
};

}  // namespace game
