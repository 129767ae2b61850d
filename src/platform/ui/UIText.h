#pragma once
// A UI text: a string drawn inside its layout rectangle with a colour, a size and an alignment.

#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace engine {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };
template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array names{"Left", "Center", "Right"};
};

class UIText : public Component {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  /// Canvas units of the line height.
  float fontSize = 48.f;
  TextAlignment alignment = TextAlignment::Center;
  bool raycastTarget = false;

  static void Declare(TypeBuilder<UIText>& t) {
    t.Field("text", &UIText::text)
        .Field("color", &UIText::color)
        .Field("fontSize", &UIText::fontSize)
        .Field("alignment", &UIText::alignment)
        .Field("raycastTarget", &UIText::raycastTarget);
  }
};

}  // namespace engine
