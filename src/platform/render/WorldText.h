#pragma once
// Text placed in the world (the numbers on cube faces): drawn on its entity's x-y plane and read
// from the entity's -z side, that is, by a camera looking along the entity's +z. Lines are
// `fontSize` / 10 world units tall before the entity's scale; the text is centred vertically on
// the entity and aligned horizontally as `alignment` says. Text is drawn with DejaVu Sans.

#include <string>

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/ui/UIText.h"

namespace engine {

class WorldText : public Component {
 public:
  /// UTF-8; "\n" starts a new line.
  std::string text;
  /// Tints the glyphs; alpha fades them.
  Color color{1, 1, 1, 1};
  /// Ten times the line height in world units (10: one unit).
  float fontSize = 10.f;
  /// Left: the text starts at the entity; Right: it ends there; Center: centred on it.
  TextAlignment alignment = TextAlignment::Center;
  /// False: drawn only for a camera on its -z side, the side it is read from (a number on a cube
  /// face, which the cube hides from behind anyway).
  bool doubleSided = true;
  /// Width of a dark rim around the glyphs, as a share of the line height (0: none), so that
  /// the text reads over light and dark ground alike (a label over the floor).
  float outline = 0.f;
  /// The widest the glyphs may be, in the entity's units before its scale: a longer text is
  /// drawn smaller, keeping its shape, so that it stays within (a long number on a cube face).
  /// 0: no limit.
  float maxWidth = 0.f;

  /// Line height in world units before the entity's scale.
  float LineHeight() const { return fontSize * 0.1f; }

  /// Level data: "text", "color", "fontSize", "alignment", "doubleSided", "outline",
  /// "maxWidth".
  static void Declare(TypeBuilder<WorldText>& t) {
    t.Field("text", &WorldText::text)
        .Field("color", &WorldText::color)
        .Field("fontSize", &WorldText::fontSize)
        .Field("alignment", &WorldText::alignment)
        .Field("doubleSided", &WorldText::doubleSided)
        .Field("outline", &WorldText::outline)
        .Field("maxWidth", &WorldText::maxWidth);
  }
};

}  // namespace engine
