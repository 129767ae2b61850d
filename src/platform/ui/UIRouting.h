#pragma once
// Step 4 of the frame: pointer-down and click events for the topmost UI element under the
// pointer. The event goes to the components of that element that handle it, or, when it has
// none, to the nearest ancestor that has one. A click is a press and a release over the same
// element.

#include "platform/core/Handles.h"

namespace engine {

class Input;
class Scene;

class UIRouter {
 public:
  void Route(Scene& scene, const Input& input);

 private:
  EntityRef pressed_;  // the element that took the last press
};

}  // namespace engine
