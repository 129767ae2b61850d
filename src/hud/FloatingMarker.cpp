#include "hud/FloatingMarker.h"

#include <functional>

#include "platform/core/Engine.h"
#include "platform/time/EntityTweens.h"

namespace game {

namespace {

// An endless sequence that turns `e`'s world rotation through a full 360 degrees about y every
// `seconds`, linearly (the whole turn, not the short way).
engine::Tween SpinAboutY(engine::Tweens& tweens, engine::Entity& e, float seconds) {
  const engine::EntityRef ref = e.Ref();
  // The spin turns the world rotation through the full 360 degrees, so it is tweened as Euler
  // angles (which are not wrapped) rather than as a rotation, which would take the short way.
  engine::Tween spin = tweens.To(ref, std::function<engine::Vec3()>([ref] {
                                   const engine::Entity* t = ref.Get();
                                   return t ? t->Rotation().ToEuler() : engine::Vec3{};
                                 }),
                                 std::function<void(engine::Vec3)>([ref](engine::Vec3 degrees) {
                                   if (engine::Entity* t = ref.Get())
                                     t->SetRotation(engine::Quat::Euler(degrees));
                                 }),
                                 engine::Vec3{0, 360, 0}, seconds);
  spin.SetEase(engine::Ease::Linear);
  engine::Tween sequence = tweens.Sequence(ref);
  sequence.Append(spin).SetLoops(-1);
  return sequence;
}

// An endless sequence that moves `e`'s local y to `height` in a quarter of `seconds`, to -`height`
// in half, and back to 0 in the last quarter, each step linear.
engine::Tween BobLocalY(engine::Tweens& tweens, engine::Entity& e, float height, float seconds) {
  auto step = [&](float y, float share) {
    return engine::LocalMoveY(tweens, e, y, seconds * share).SetEase(engine::Ease::Linear);
  };
  engine::Tween sequence = tweens.Sequence(e.Ref());
  sequence.Append(step(height, 0.25f))
      .Append(step(-height, 0.5f))
      .Append(step(0.f, 0.25f))
      .SetLoops(-1);
  return sequence;
}

}  // namespace

void FloatingMarker::OnStart() {
  engine::Tweens& tweens = GetEngine().GetTweens();
  rotationSequence = SpinAboutY(tweens, GetEntity(), rotationDuration);
  positionSequnce = BobLocalY(tweens, GetEntity(), bobHeight_, positionDuration);
}

void FloatingMarker::OnDestroyed() {
  rotationSequence.Kill(false);
  positionSequnce.Kill(false);
}

}  // namespace game
