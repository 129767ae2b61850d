#pragma once
// A diagnostic: at each contact, how the entity's six axis directions stand against the vertical.

#include <array>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace game {

class Dots : public engine::Component {
 public:
  /// up, -up, right, -right, forward, -forward dotted with the world up; entries 6 to 9 stay 0.
  std::array<float, 10> dots{};

  void OnContactBegin(const engine::Collision&) override;
};

}  // namespace game
