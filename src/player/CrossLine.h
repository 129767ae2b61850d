#pragma once
// The failure line: an enemy leaving its trigger volume on the player's side (lower z) fails the
// level, once.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {

class CrossLine : public engine::Component {
 public:
  bool levelFailed = false;

  void OnTriggerExit(const engine::TriggerEvent& t) override;

  static void Declare(engine::TypeBuilder<CrossLine>&) {}
};

}  // namespace game
