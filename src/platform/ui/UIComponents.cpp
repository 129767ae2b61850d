/*
 * Ties the UI component classes, the click sound included, to string names in the registry the
 * caller passes in.
 */
#include "platform/ui/UIComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIClickSound.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace engine {

void RegisterUIComponents(ComponentRegistry& registry) {
  // Level data knows a class by this string, so keep the string even if the C++ class is renamed.
  registry.Register<Canvas>("Canvas");
  registry.Register<RectTransform>("RectTransform");
  registry.Register<UIImage>("UIImage");
  registry.Register<UIText>("UIText");
  registry.Register<UIButton>("UIButton");
  registry.Register<UIClickSound>("UIClickSound");
}

}  // namespace engine
