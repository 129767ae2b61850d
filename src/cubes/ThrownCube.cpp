/*
 * Carries a cube from waiting to landing by means of two flags. The game start runs the throw
 * routine, which launches the body and sets startRotation, so physics steps add spin; the first
 * floor contact clears that flag, sets startMoving so that frame updates creep the cube, and
 * starts the burst and the pulse. The body handle is fetched on activation and checked before use,
 * so a missing body skips only the physics calls.
 */
#include "cubes/ThrownCube.h"

#include <algorithm>

#include "flow/GameEvents.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleEffect.h"
#include "platform/time/EntityTweens.h"

namespace game {

namespace {
constexpr float kMaxAngularSpeed = 1000.f;
constexpr float kSpinAcceleration = 6.f;
constexpr float kBurstHeight = 1.f;
constexpr float kBurstSeconds = 3.f;
constexpr float kPulseSmall = 0.63f;
constexpr float kPulseLarge = 0.65f;
constexpr float kPulseStepSeconds = 0.5f;
}  // namespace

void ThrownCube::OnActivated() {
  rb = GetEntity().GetComponent<engine::Rigidbody>();
}

void ThrownCube::ThrowAfterGameStart() {
  // The hub skips a destroyed subscriber, so a cube that goes before the tap needs no unsubscribe.
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onGameStart.Subscribe(this, &ThrownCube::RunHandler);
}

void ThrownCube::RunHandler() {
  // A cube hidden after it started (a thrower gathered it) takes no part in its level.
  if (IsActive()) StartRoutine(ThrowViaRigidBody());
}

engine::Routine ThrownCube::ThrowViaRigidBody() {
  co_await engine::WaitSeconds(throwDelay);
  if (engine::Entity* from = throwStartPosition.Get()) GetEntity().SetPosition(from->Position());
  engine::Random& random = GetEngine().GetRandom();
  engine::Rigidbody* body = rb.Get();
  if (body) body->SetUseGravity(true);
  const float r = random.Range(9.f, 11.f);
  // Both random numbers shape the launch: r = 10 and s = 0.1 give a velocity change of (1, 12.5,
  // -3), so the sideways drift stays within 11 percent of r.
  const float s = random.Range(-0.11f, 0.11f);
  // Up and towards the player, with a small sideways drift, whatever the cube's mass.
  if (body) body->AddForce({r * s, 1.25f * r, -0.3f * r}, engine::ForceMode::VelocityChange);
  rotRandom.x = random.Range(-1.f, 1.f);
  rotRandom.y = random.Range(-1.f, 1.f);
  rotRandom.z = random.Range(-1.f, 1.f);
  startRotation = true;
}

void ThrownCube::OnFixedUpdate() {
  if (!startRotation) return;
  if (engine::Rigidbody* body = rb.Get()) {
    body->SetMaxAngularVelocity(kMaxAngularSpeed);
    // Added on every physics step, so the spin keeps building until landing; each axis gets at
    // most 6 either way.
    body->AddTorque(rotRandom * kSpinAcceleration, engine::ForceMode::Acceleration);
  }
}

void ThrownCube::OnUpdate() {
  if (!startMoving) return;
  engine::Entity& e = GetEntity();
  const engine::Vec3 p = e.Position();
  // The target lies one unit away, so the fraction equals the distance: 0.02 s at speed 0.2 moves
  // the cube 0.004 units, and a long frame moves it 1 at most.
  const float f = std::clamp(GetEngine().DeltaTime() * movingSpeed, 0.f, 1.f);
  e.SetPosition(engine::Vec3::Lerp(p, p - engine::Vec3{0, 0, 1}, f));
}

void ThrownCube::CellsCollided() {
  if (cellsCollided) return;
  cellsCollided = true;
  startMoving = true;
  startRotation = false;
  AfterThrowVFX();
  ScaleAnimation();
}

engine::Renderer* ThrownCube::Mesh() const {
  return GetEntity().GetComponent<engine::Renderer>();
}

void ThrownCube::AfterThrowVFX() {
  const engine::Vec3 p = GetEntity().Position();
  engine::Entity* fx =
      GetScene().Instantiate(afterThrowVFX, {p.x, kBurstHeight, p.z}, engine::Quat::Identity());
  if (!fx) return;
  if (auto* particles = fx->GetComponent<engine::ParticleEffect>())
    if (const engine::Renderer* mesh = Mesh()) particles->startColor = mesh->MainColor(0);
  DestroyVFX(fx, kBurstSeconds);
}

void ThrownCube::DestroyVFX(engine::Entity* vfx, float time) {
  GetScene().DestroyAfter(vfx, time);
}

void ThrownCube::ScaleAnimation() {
  engine::Tweens& tweens = GetEngine().GetTweens();
  engine::Entity& e = GetEntity();
  auto to = [&](float s) {
    return engine::Scale(tweens, e, {s, s, s}, kPulseStepSeconds).SetEase(engine::Ease::Linear);
  };
  // An earlier pulse is ended first, or two endless sequences would drive the same scale.
  scaleSequence.Kill(false);
  scaleSequence = tweens.Sequence(e.Ref());
  scaleSequence.Append(to(kPulseSmall))
      .Append(to(kPulseLarge))
      .Append(to(kPulseSmall))
      .Append(to(kPulseLarge))
      .SetLoops(-1);
}

void ThrownCube::OnDestroyed() {
  // The loop count of -1 gives the pulse no end of its own, so it is stopped with the cube.
  scaleSequence.Kill(false);
}

}  // namespace game
