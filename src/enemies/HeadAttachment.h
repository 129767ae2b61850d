#pragma once
// Keeps a prop (a stickman's hat or cloak) on the head of the figure drawn by its parent entity,
// following the parent's animation pose: the prop sits at the neck joint plus `offset`, turned
// the way the neck points, so that it bobs with a walk and falls with the figure when it dies.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {

class HeadAttachment : public engine::Component {
 public:
  /// Where the prop sits relative to the neck joint, in the head's frame (y along the neck, z
  /// forward), in the figure's units.
  engine::Vec3 offset{0, 0.5f, 0};

  void OnUpdate() override;

  static void Declare(engine::TypeBuilder<HeadAttachment>& t) {
    t.Field("offset", &HeadAttachment::offset);
  }
};

}  // namespace game
