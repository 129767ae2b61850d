#pragma once
// A coloured UI rectangle. `fillAmount` shows only the left part of it (a horizontal fill from
// the left edge), as bars do.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace engine {

class UIImage : public Component {
 public:
  Color color{1, 1, 1, 1};
  /// 0..1: the drawn fraction of the width, from the left.
  float fillAmount = 1.f;
  /// Takes pointer events when true.
  bool raycastTarget = true;

  static void Declare(TypeBuilder<UIImage>& t) {
    t.Field("color", &UIImage::color)
        .Field("fillAmount", &UIImage::fillAmount)
        .Field("raycastTarget", &UIImage::raycastTarget);
  }
};

}  // namespace engine
