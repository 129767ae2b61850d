#pragma once
// The entry scene's only behaviour: resume the level scene stored last.

#include "platform/core/Component.h"

namespace game {

class EntryScene : public engine::Component {
 public:
  void OnCreated() override;
};

}  // namespace game
