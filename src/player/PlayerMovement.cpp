/*
 * Turns pointer drags into eased movement on x and z, leaving y alone. A press sets the reference
 * point, each held frame measures its travel from there and moves the point on, and a release
 * frame sends zeros to the animator.
 */
#include "player/PlayerMovement.h"

#include "platform/core/Engine.h"

namespace game {

namespace {
float Sign(float v) {
  return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f);
}
}  // namespace

void PlayerMovement::OnUpdate() {
  engine::Engine& e = GetEngine();
  const engine::Input& in = e.GetInput();
  const float dt = e.DeltaTime();
  engine::Vec2 px = in.PointerPosition();
  float nx = px.x / static_cast<float>(in.ScreenWidth());
  float ny = px.y / static_cast<float>(in.ScreenHeight());
  const float pz = 0;  // the pointer has no depth here; carried along as the design has it
  // Without this the first held frame would measure from where the last drag ended, and the
  // character would lurch.
  if (in.PointerDown()) lastPos = {nx, ny, pz};

  if (in.PointerHeld()) {
    float dx = nx - lastPos.x;
    float dy = ny - lastPos.y;
    lastPos = {nx, ny, pz};
    engine::Entity& self = GetEntity();
    engine::Vec3 p = self.Position();
    float tx = p.x + dx * sensitivity;
    float tz = p.z + dy * sensitivity;
    // This clamp order makes zMin win when it exceeds zMax.
    tz = std::min(tz, zMax);
    tx = std::min(tx, xMax);
    tz = std::max(tz, zMin);
    tx = std::max(tx, -xMax);
    // At 1/60 s and speed 10, f is about 0.167, so a target 0.6 away moves the player 0.1.
    float f = engine::Clamp01(dt * speed);
    self.SetPosition({p.x + (tx - p.x) * f, p.y, p.z + (tz - p.z) * f});

    float k = dt * animationAcceleration;
    xVelocity = engine::Lerp(xVelocity, Sign(dx), k);
    // The clamp assigns the bound itself, so an exact comparison finds the edge.
    if (tx == xMax || tx == -xMax) xVelocity = engine::Lerp(xVelocity, 0, k);
    zVelocity = engine::Lerp(zVelocity, Sign(dy), k);
    if (tz == zMax || tz == zMin) zVelocity = engine::Lerp(zVelocity, 0, k);
    if (engine::Animator* a = playerAnimator.Get()) {
      a->SetFloat("X", engine::Clamp(xVelocity, -1, 1));
      a->SetFloat("Z", engine::Clamp(zVelocity, -1, 1));
    }
  } else if (in.PointerUp()) {
    float k = dt * animationAcceleration;
    xVelocity = engine::Lerp(xVelocity, 0, k);
    zVelocity = engine::Lerp(zVelocity, 0, k);
    if (engine::Animator* a = playerAnimator.Get()) {
      a->SetFloat("X", 0);
      a->SetFloat("Z", 0);
    }
  }
}

}  // namespace game
