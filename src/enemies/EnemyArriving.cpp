/*
 * Brings an enemy into battle away from the floor and then onto it. EnterBattle displaces the
 * entity and schedules its bar; MoveToFloor tweens it to yPos and, on completion, calls the
 * virtual InstantiateVFX, so a subclass can add to the arrival. Effects go through SpawnEffect,
 * which leaves their removal to the scene.
 */
#include "enemies/EnemyArriving.h"

#include "platform/core/Engine.h"
#include "platform/time/EntityTweens.h"

namespace game {

namespace {
constexpr float kBarDelay = 1.f;
constexpr float kArrivalSeconds = 1.f;
constexpr float kEffectHeight = 1.8f;
constexpr float kEffectSeconds = 3.f;
}  // namespace

void EnemyArriving::EnterBattle(float heightOffset) {
  engine::Entity& e = GetEntity();
  animator = e.GetComponent<engine::Animator>();
  const engine::Vec3 p = e.Position();
  // With yPos 0.84, an offset of -5 starts the entity at y -4.16.
  e.SetPosition({p.x, yPos + heightOffset, p.z - moveStep});
  StartRoutine(InstantiateHealthBar(kBarDelay));
  SetStartHealth();
}

void EnemyArriving::MoveToFloor() {
  // The callback holds a ref, as the enemy may be destroyed before the tween completes; Get() then
  // yields null and the arrival is skipped.
  const engine::ComponentRef<EnemyArriving> self(this);
  MoveY(yPos, kArrivalSeconds, engine::Ease::InQuad).OnComplete([self] {
    if (EnemyArriving* enemy = self.Get()) enemy->InstantiateVFX();
  });
}

engine::Tween EnemyArriving::MoveY(float y, float seconds, engine::Ease ease) {
  return engine::MoveY(GetEngine().GetTweens(), GetEntity(), y, seconds).SetEase(ease);
}

void EnemyArriving::SpawnEffect(const engine::Template& vfx, engine::Vec3 at, float seconds) {
  // Scene::DestroyAfter outlives the enemy.
  if (engine::Entity* fx = GetScene().Instantiate(vfx, at, engine::Quat::Identity()))
    GetScene().DestroyAfter(fx, seconds);
}

void EnemyArriving::InstantiateVFX() {
  if (engine::Animator* a = animator.Get()) a->SetBool("FallEnd", true);
  const engine::Vec3 p = GetEntity().Position();
  SpawnEffect(instantiateVFX, {p.x, kEffectHeight, p.z}, kEffectSeconds);
}

}  // namespace game
