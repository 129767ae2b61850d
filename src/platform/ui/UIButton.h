#pragma once
// A button: a click on its entity (pointer down and up over it) calls the bound operation.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace engine {

class UIButton : public Component {
 public:
  /// The operation a click calls, bound in level data.
  Action onClick;
  bool interactable = true;

  void OnPointerClick(const PointerEvent&) override {
    if (interactable) onClick.Invoke();
  }

  static void Declare(TypeBuilder<UIButton>& t) {
    t.Field("onClick", &UIButton::onClick).Field("interactable", &UIButton::interactable);
  }
};

}  // namespace engine
