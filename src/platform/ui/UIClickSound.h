#pragma once
// A sound for a click on its entity, beside whatever else handles the click (a button, a switch).

#include <string>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace engine {

class UIClickSound : public Component {
 public:
  /// The sound's name (empty: none) and its gain.
  std::string sound;
  float gain = 1;

  void OnPointerClick(const PointerEvent&) override;

  static void Declare(TypeBuilder<UIClickSound>& t) {
    t.Field("sound", &UIClickSound::sound).Field("gain", &UIClickSound::gain, {0, 1});
  }
};

}  // namespace engine
