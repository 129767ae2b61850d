#pragma once
// A UI text: a string drawn inside its layout rectangle with a colour, a size and an alignment,
// and optionally a dark rim around its glyphs so that it reads over a light world behind it.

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
  /// Width of a dark rim around the glyphs, as a share of the line height (0: none; at most
  /// 0.25, and at least a pixel when set). It fades with the text's alpha.
  float outline = 0.f;

  static void Declare(TypeBuilder<UIText>& t) {
    t.Field("text", &UIText::text)
        .Field("color", &UIText::color)
        .Field("fontSize", &UIText::fontSize)
        .Field("alignment", &UIText::alignment)
        .Field("raycastTarget", &UIText::raycastTarget)
        .Field("outline", &UIText::outline);
  }
};

}  // namespace engine
