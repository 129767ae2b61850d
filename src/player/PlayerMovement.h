#pragma once
// The player's character: while the pointer is held it moves over the floor in proportion to the
// drag (screen fractions times `sensitivity`), eased by `speed` and kept inside its rectangle, and
// feeds the sideways and forward blend values "X" and "Z" to the character's animator.

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {

class PlayerMovement : public engine::Component {
 public:
  /// World units of target displacement per unit of screen travel (a full-width drag is 1).
  float sensitivity = 10;
  /// Sideways half-range; other components widen it for a while.
  float xMax = 3;
  float zMin = -1;
  float zMax = 1;
  /// Easing rate: each held frame covers clamp(frame time * speed, 0, 1) of the way.
  float speed = 10;
  /// The last held frame's pointer position: x, y as screen fractions, z carried along.
  engine::Vec3 lastPos{};
  engine::ComponentRef<engine::Animator> playerAnimator;
  float animationAcceleration = 0.1f;
  /// Blend values, stored unclamped and sent clamped to [-1, 1].
  float xVelocity = 0;
  float zVelocity = 0;

  void OnUpdate() override;

  static void Declare(engine::TypeBuilder<PlayerMovement>& t) {
    t.Field("sensitivity", &PlayerMovement::sensitivity)
        .Field("xMax", &PlayerMovement::xMax)
        .Field("zMin", &PlayerMovement::zMin)
        .Field("zMax", &PlayerMovement::zMax)
        .Field("speed", &PlayerMovement::speed)
        .Field("playerAnimator", &PlayerMovement::playerAnimator)
        .Field("animationAcceleration", &PlayerMovement::animationAcceleration);
  }
};

}  // namespace game
