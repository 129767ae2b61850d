/*
 * Runs a pickup from its drop to its collection. Activation lifts it, then start-up fixes the
 * first target, begins the fall and launches a timer routine. The routine only raises
 * `moveToCell`; the per-frame update does the moving and lowers the flag on arrival. Both kinds of
 * contact end in one collection path, which announces the pickup while its entity still exists.
 */
#include "boosts/Boost.h"

#include <cmath>

#include "enemies/EnemyHandler.h"
#include "flow/GameEvents.h"
#include "flow/SoundCues.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/time/EntityTweens.h"

namespace game {

namespace {
constexpr float kDropHeight = 15.f;
constexpr float kFallSeconds = 1.f;
constexpr float kArrival = 0.01f;
constexpr float kBurstHeight = 2.f;
constexpr float kBurstScale = 2.f;
constexpr float kBurstSeconds = 3.f;
}  // namespace

void Boost::OnActivated() {
  // A later activation must not lift the pickup or shift it in z again.
  if (lifted_) return;
  lifted_ = true;
  engine::Entity& e = GetEntity();
  const engine::Vec3 p = e.Position();
  e.SetPosition({p.x, yPos + kDropHeight, p.z - moveStep});
}

void Boost::OnStart() {
  if (EnemyHandler* handler = GetEntity().GetComponentInParent<EnemyHandler>())
    delayTime = static_cast<float>(handler->delayTime);
  // Measured from the already shifted place: set at z 10 with a step of 1.5, the pickup starts at
  // 8.5 and first heads for 7.
  targetPositionZ = GetEntity().Position().z - moveStep;
  FallingToCell();
  StartRoutine(MoveEmemiesToForward());
}

void Boost::FallingToCell() {
  // The pickup may be collected during its fall, so the callback holds a handle and skips the
  // burst when the component is gone.
  const engine::ComponentRef<Boost> self(this);
  engine::MoveY(GetEngine().GetTweens(), GetEntity(), yPos, kFallSeconds)
      .SetEase(engine::Ease::InQuad)
      .OnComplete([self] {
        if (Boost* boost = self.Get()) boost->CellsCollidedVFX();
      });
}

engine::Routine Boost::MoveEmemiesToForward() {
  for (;;) {
    co_await engine::WaitSeconds(delayTime);
    moveToCell = true;
  }
}

void Boost::OnUpdate() {
  if (!moveToCell) return;
  engine::Entity& e = GetEntity();
  const engine::Vec3 p = e.Position();
  const float z = engine::MoveTowards(p.z, targetPositionZ, GetEngine().DeltaTime() * moveSpeed);
  // Only z is stepped; y is kept as read because the fall tween may be changing it in the same
  // second.
  e.SetPosition({p.x, p.y, z});
  if (std::fabs(targetPositionZ - z) < kArrival) {
    moveToCell = false;
    // The next target is set now but waits for the routine to raise the flag again.
    targetPositionZ = z - moveStep;
  }
}

void Boost::OnContactBegin(const engine::Collision& c) {
  if (c.other && c.other->Tag() == "Ball") Collect(c.other);
}

void Boost::OnTriggerEnter(const engine::TriggerEvent& t) {
  if (t.other && t.other->Tag() == "CrossLine") Collect(t.other);
}

void Boost::Collect(engine::Entity* by) {
  engine::Entity& e = GetEntity();
  // Two balls (or a ball and the line) in one physics step would otherwise grant it twice: the
  // entity goes only at the end of the frame.
  if (e.IsDestroyRequested()) return;
  // Listeners get handles, so the event goes out before the removal, while the pickup's position
  // can still be read.
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->CollisionBoost(boostType, e.Ref(), by->Ref());
  SoundCues::Play(GetEngine(), &SoundCues::boost, e.Position());
  CellsCollidedVFX();
  GetScene().Destroy(&e);
}

void Boost::CellsCollidedVFX() {
  const engine::Vec3 p = GetEntity().Position();
  engine::Entity* fx =
      GetScene().Instantiate(cellsCollidedVFX, {p.x, kBurstHeight, p.z}, engine::Quat::Identity());
  if (!fx) return;
  fx->SetLocalScale({kBurstScale, kBurstScale, kBurstScale});
  auto* particles = fx->GetComponent<engine::ParticleEffect>();
  const auto* mesh = GetEntity().GetComponentInChildren<engine::Renderer>(true);
  if (particles && mesh) particles->startColor = mesh->MainColor();
  GetScene().DestroyAfter(fx, kBurstSeconds);
}

std::string Boost::CheckWaveDriver(const Boost& boost) {
  if (boost.GetEntity().GetComponentInParent<EnemyHandler>()) return {};
  return "no EnemyHandler on the pickup or above it; a pickup takes its step period from the "
         "wave driver, so place it under the entity that carries one";
}

}  // namespace game
