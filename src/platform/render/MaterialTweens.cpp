/*
 * Builds the tween from a getter and a setter that both capture the shared pointer, which keeps
 * the material alive while the tween holds them.
 */
#include "platform/render/MaterialTweens.h"

#include <functional>

namespace engine {

Tween ColorTo(Tweens& tweens, Entity& owner, MaterialPtr material, Color end, float duration) {
  return tweens.To(owner.Ref(), std::function<Color()>([material] {
                     return material ? material->color : Color{};
                   }),
                   std::function<void(Color)>([material](Color c) {
                     if (material) material->color = c;
                   }),
                   end, duration);
}

}  // namespace engine
