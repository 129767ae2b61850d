#pragma once
// A directional light shining along its entity's forward axis, plus the ambient light of the
// scene. The first active light lights the scene; without one, a soft light from above and
// behind the camera's usual place stands in.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"

namespace engine {

class Light : public Component {
 public:
  /// The light's colour (alpha unused).
  Color color{1, 1, 1, 1};
  /// Multiplies `color`; 0 leaves only the ambient light.
  float intensity = 1.f;
  /// Light that reaches every surface from every side.
  Color ambientColor{0.42f, 0.44f, 0.5f, 1};

  /// Level data: "color", "intensity", "ambientColor".
  static void Declare(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor);
  }
};

}  // namespace engine
