#pragma once
// The failure line: an enemy leaving its trigger volume on the player's side (lower z) fails the
// level, once. A number cube that the plank holds on the line fails it too (see LineHold).

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {

class CrossLine : public engine::Component {
 public:
  bool levelFailed = false;

  void OnTriggerExit(const engine::TriggerEvent& t) override;
  /// Fails the level unless the line has already failed it: an enemy has got past.
  void Fail();

  static void Declare(engine::TypeBuilder<CrossLine>&) {}
};

}  // namespace game
