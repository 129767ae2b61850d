#include "enemies/ExclamationMark.h"

#include "platform/core/Engine.h"
#include "platform/time/EntityTweens.h"

namespace game {

void ExclamationMark::OnStart() {
  engine::Tweens& tweens = GetEngine().GetTweens();
  engine::Entity& self = GetEntity();
  const engine::EntityRef ref = self.Ref();

  // The spin turns the world rotation through the full 360 degrees, so it is tweened as Euler
  // angles (which are not wrapped) rather than as a rotation, which would take the short way.
  engine::Tween spin = tweens.To(ref, std::function<engine::Vec3()>([ref] {
                                   const engine::Entity* e = ref.Get();
                                   return e ? e->Rotation().ToEuler() : engine::Vec3{};
                                 }),
                                 std::function<void(engine::Vec3)>([ref](engine::Vec3 degrees) {
                                   if (engine::Entity* e = ref.Get())
                                     e->SetRotation(engine::Quat::Euler(degrees));
                                 }),
                                 engine::Vec3{0, 360, 0}, rotationDuration);
  spin.SetEase(engine::Ease::Linear);
  rotationSequence = tweens.Sequence(ref);
  rotationSequence.Append(spin).SetLoops(-1);

  const float d = positionDuration;
  positionSequnce = tweens.Sequence(ref);
  positionSequnce
      .Append(engine::LocalMoveY(tweens, self, 0.6f, d * 0.25f).SetEase(engine::Ease::Linear))
      .Append(engine::LocalMoveY(tweens, self, -0.6f, d * 0.5f).SetEase(engine::Ease::Linear))
      .Append(engine::LocalMoveY(tweens, self, 0.f, d * 0.25f).SetEase(engine::Ease::Linear))
      .SetLoops(-1);
}

void ExclamationMark::OnUpdate() {
  engine::Entity* enemy = attachedEnemy.Get();
  if (!enemy) return;
  engine::Entity& self = GetEntity();
  const engine::Vec3 target = enemy->Position() + engine::Vec3{0, 4, 0};
  const float f = engine::Clamp01(GetEngine().DeltaTime());
  self.SetPosition(engine::Vec3::Lerp(self.Position(), target, f));
}

void ExclamationMark::OnDestroyed() {
  rotationSequence.Kill(false);
  positionSequnce.Kill(false);
}

}  // namespace game
