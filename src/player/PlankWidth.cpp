#include "player/PlankWidth.h"

#include <functional>

namespace game {

engine::Tween ScalePlankX(engine::Tweens& tweens, engine::Entity& plank, float x, float seconds) {
  const engine::EntityRef ref = plank.Ref();
  return tweens.To(ref, std::function<float()>([ref] {
                     const engine::Entity* e = ref.Get();
                     return e ? e->LocalScale().x : 0.f;
                   }),
                   std::function<void(float)>([ref](float v) {
                     if (engine::Entity* e = ref.Get()) {
                       engine::Vec3 s = e->LocalScale();
                       s.x = v;
                       e->SetLocalScale(s);
                     }
                   }),
                   x, seconds);
}

}  // namespace game
