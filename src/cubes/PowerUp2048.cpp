/*
 * Sorts what touches a power-up cube: a ball or the failure line leads to collection, the floor to
 * the landing step inherited from ThrownCube. Collection announces the pickup first and requests
 * the cube's destruction last, so listeners and the burst can still read its place.
 */
#include "cubes/PowerUp2048.h"

#include "flow/GameEvents.h"
#include "flow/SoundCues.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "player/Ball2048.h"

namespace game {

void PowerUp2048::OnStart() {
  ThrowAfterGameStart();
}

void PowerUp2048::OnContactBegin(const engine::Collision& c) {
  if (!c.other) return;
  if (c.other->Tag() == "Ball") {
    Collect(c.other->Ref());
  } else if (c.other->Tag() == "Cells") {
    CellsCollided();
  }
}

void PowerUp2048::OnTriggerEnter(const engine::TriggerEvent& t) {
  if (!t.other || t.other->Tag() != "CrossLine") return;
  engine::EntityRef collecting = t.other->Ref();
  if (powerUpType == PowerUpType::IncreaseBallForce)
    if (const Ball2048* ball = GetScene().FindObjectOfType<Ball2048>())
      collecting = ball->GetEntity().Ref();
  Collect(collecting);
}

void PowerUp2048::Collect(engine::EntityRef collecting) {
  // Collected once: a second ball, or the line, touching it in the same step grants nothing more.
  engine::Entity& e = GetEntity();
  if (e.IsDestroyRequested()) return;
  // PowerUpController answers within this call and reads the cube's position through the handle,
  // so the announcement has to come before Destroy.
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->ColliderPowerUp(powerUpType, e.Ref(), collecting);
  SoundCues::Play(GetEngine(), &SoundCues::powerUp, e.Position());
  AfterThrowVFX();
  GetScene().Destroy(&e);
}

void PowerUp2048::RunDeformAnimation() {
  // Leaves cellsCollided unset, so a later floor contact still runs the whole landing step.
  startMoving = true;
  engine::Entity& e = GetEntity();
  if (auto* animator = e.GetComponent<engine::Animator>()) animator->Play("CubeDeform");
  const engine::Vec3 p = e.Position();
  if (engine::Entity* fx =
          GetScene().Instantiate(afterThrowVFX, {p.x, 1, p.z}, engine::Quat::Identity(), &e))
    DestroyVFX(fx, 3.f);
}

}  // namespace game
