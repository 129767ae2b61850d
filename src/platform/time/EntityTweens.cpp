#include "platform/time/EntityTweens.h"

namespace engine {

namespace {

// The getters and setters re-resolve the handle each time; a destroyed entity reads as zero and
// ignores writes (the manager drops such tweens first, this only guards the same frame).
template <typename Get, typename Set>
Tween VecTween(Tweens& tweens, Entity& entity, Vec3 end, float duration, Get get, Set set) {
  const EntityRef ref = entity.Ref();
  return tweens.To(ref, std::function<Vec3()>([ref, get] {
                     const Entity* e = ref.Get();
                     return e ? get(*e) : Vec3{};
                   }),
                   std::function<void(Vec3)>([ref, set](Vec3 v) {
                     if (Entity* e = ref.Get()) set(*e, v);
                   }),
                   end, duration);
}

// One float of the entity, read and written through `get` and `set` at each step.
template <typename Get, typename Set>
Tween FloatTween(Tweens& tweens, Entity& entity, float end, float duration, Get get, Set set) {
  const EntityRef ref = entity.Ref();
  return tweens.To(ref, std::function<float()>([ref, get] {
                     const Entity* e = ref.Get();
                     return e ? get(*e) : 0.f;
                   }),
                   std::function<void(float)>([ref, set](float v) {
                     if (Entity* e = ref.Get()) set(*e, v);
                   }),
                   end, duration);
}

float& Axis(Vec3& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// One axis (0 x, 1 y, 2 z) of the local position. The other axes are read at each step, so that
// tweens of different axes run side by side.
Tween LocalAxisTween(Tweens& tweens, Entity& entity, int axis, float end, float duration) {
  return FloatTween(
      tweens, entity, end, duration,
      [axis](const Entity& e) {
        Vec3 p = e.LocalPosition();
        return Axis(p, axis);
      },
      [axis](Entity& e, float v) {
        Vec3 p = e.LocalPosition();
        Axis(p, axis) = v;
        e.SetLocalPosition(p);
      });
}

}  // namespace

Tween Move(Tweens& tweens, Entity& entity, Vec3 end, float duration) {
  return VecTween(
      tweens, entity, end, duration, [](const Entity& e) { return e.Position(); },
      [](Entity& e, Vec3 v) { e.SetPosition(v); });
}

Tween LocalMove(Tweens& tweens, Entity& entity, Vec3 end, float duration) {
  return VecTween(
      tweens, entity, end, duration, [](const Entity& e) { return e.LocalPosition(); },
      [](Entity& e, Vec3 v) { e.SetLocalPosition(v); });
}

Tween LocalMoveX(Tweens& tweens, Entity& entity, float end, float duration) {
  return LocalAxisTween(tweens, entity, 0, end, duration);
}

Tween MoveY(Tweens& tweens, Entity& entity, float end, float duration) {
  return FloatTween(
      tweens, entity, end, duration, [](const Entity& e) { return e.Position().y; },
      [](Entity& e, float v) {
        Vec3 p = e.Position();
        p.y = v;
        e.SetPosition(p);
      });
}

Tween LocalMoveY(Tweens& tweens, Entity& entity, float end, float duration) {
  return LocalAxisTween(tweens, entity, 1, end, duration);
}

Tween LocalMoveZ(Tweens& tweens, Entity& entity, float end, float duration) {
  return LocalAxisTween(tweens, entity, 2, end, duration);
}

Tween Scale(Tweens& tweens, Entity& entity, Vec3 end, float duration) {
  return VecTween(
      tweens, entity, end, duration, [](const Entity& e) { return e.LocalScale(); },
      [](Entity& e, Vec3 v) { e.SetLocalScale(v); });
}

Tween LocalRotate(Tweens& tweens, Entity& entity, Vec3 endDegrees, float duration) {
  return VecTween(
      tweens, entity, endDegrees, duration, [](const Entity& e) { return e.LocalEulerAngles(); },
      [](Entity& e, Vec3 v) { e.SetLocalEulerAngles(v); });
}

}  // namespace engine
