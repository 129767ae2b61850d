/*
 * Steers a ball by its own reflection. Contact callbacks only add up normals; the next physics
 * step turns the direction by their mean and writes the velocity once startMovement is set. A
 * spawned ball gets that flag on landing, its first contact with "Cells". The ball joins the
 * GameEvents hub at start and leaves it when destroyed, and variants add their damage and plank
 * reactions through the virtual hooks.
 */
#include "player/Ball.h"

#include "flow/GameEvents.h"
#include "flow/SoundCues.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/Trail.h"

namespace game {

namespace {
// A vector too short to have a direction becomes zero, which avoids dividing by almost nothing.
engine::Vec3 Normalise(engine::Vec3 v) {
  float l = v.Length();
  return l > 0.00001f ? v / l : engine::Vec3{};
}
engine::Vec3 Flatten(engine::Vec3 v) {
  return {v.x, 0, v.z};
}
}  // namespace

void Ball::OnCreated() {
  rb = GetEntity().GetComponent<engine::Rigidbody>();
  direction = -GetEntity().Forward();
}

void Ball::OnStart() {
  // The forced state is settled before the hub hears of the ball, and StartVariant can count on
  // both.
  if (instantiatedBall && StartsForced()) StartWithIncreasedBallForce();
  if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->AddBallToController(GetEntity().Ref());
  StartVariant();
}

void Ball::OnFixedUpdate() {
  // One turn per step, however many contacts came. In a corner with normals (1, 0, 0) and (0, 0,
  // 1), direction (-0.6, 0, -0.8) becomes (0.8, 0, 0.6). Normals that cancel out give a zero n,
  // which leaves the direction as it was.
  if (collisionCount >= 1) {
    engine::Vec3 a = collisionNormalSum / static_cast<float>(collisionCount);
    engine::Vec3 n = Normalise(Flatten(a));
    engine::Vec3 r = direction - n * (2.f * engine::Vec3::Dot(direction, n));
    direction = Normalise(Flatten(r));
    collisionCount = 0;
    collisionNormalSum = {};
  }
  if (startMovement)
    if (engine::Rigidbody* body = rb.Get()) body->SetVelocity(direction * startSpeed);
}

// Counts contact points, not surfaces, so a surface touching at more points weighs more in the
// mean.
void Ball::RichochetAfterCollide(const engine::Collision& c) {
  collisionCount += static_cast<int>(c.contacts.size());
  for (const engine::ContactPoint& p : c.contacts) collisionNormalSum += p.normal;
}

void Ball::OnContactBegin(const engine::Collision& c) {
  if (!c.other) return;
  const std::string& tag = c.other->Tag();
  if (tag == "Ricocheted" || tag == "Enemy" || tag == "Ball") {
    RichochetAfterCollide(c);
    SurfaceHit();
    // An enemy sounds its own hit.
    if (tag != "Enemy") SoundCues::Play(GetEngine(), &SoundCues::wall, GetEntity().Position());
  } else if (tag == "Plank") {
    RichochetAfterCollide(c);
    SurfaceHit();
    PlankHit();
    // The pitch climbs with the speed the hit gave the ball.
    SoundCues::Play(GetEngine(), &SoundCues::plank, GetEntity().Position(),
                    maxSpeed > 0 ? startSpeed / maxSpeed : 0.f);
  } else if (tag == "Cells" && !cellsCollided) {
    // Landing is handled once. With gravity off and Y frozen, the ball keeps its height from here
    // on.
    cellsCollided = true;
    if (engine::Rigidbody* body = rb.Get()) {
      body->SetUseGravity(false);
      body->SetConstraints(engine::kFreezePositionY);
    }
    if (instantiatedBall) {
      startMovement = true;
      InstantiateVFX();
    }
  }
}

void Ball::OnContactPersist(const engine::Collision& c) {
  if (!c.other) return;
  const std::string& tag = c.other->Tag();
  if (tag != "Ricocheted" && tag != "Enemy") return;
  if (engine::Rigidbody* body = rb.Get())
    body->SetPosition(body->Position() - direction * collisionBias);
}

void Ball::OnDestroyed() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->DeleteBallFromController(GetEntity().Ref());
}

bool Ball::IncreaseSpeed() {
  float s = startSpeed + increasedStep;
  // Reaching maxSpeed exactly is allowed: with a step of 1 and a maximum of 30, 29 rises to 30,
  // then the next call changes nothing and tells the hub nothing.
  if (s > maxSpeed) return false;
  startSpeed = s;
  if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->BallIncreaseSpeed(s);
  return true;
}

void Ball::ShowLook(bool forced) {
  if (auto* body = GetEntity().GetComponent<engine::Renderer>()) body->enabled = !forced;
  if (engine::Entity* v = standartVFX.Get()) v->SetActive(!forced);
  if (engine::Entity* v = forcedVFX.Get()) v->SetActive(forced);
  if (auto* trail = GetEntity().GetComponentInChildren<engine::Trail>(true))
    trail->SetGradient(forced ? forcedTrailGradient : standartTrailGradient);
}

void Ball::StartWithIncreasedBallForce() {
  // Later calls stop here, so the damage and look are not applied again.
  if (startWithIncreasedBallForce) return;
  startWithIncreasedBallForce = true;
  SetForcedDamage();
  ShowLook(true);
}

void Ball::InstantiateVFX() {
  engine::Vec3 p = GetEntity().Position();
  if (engine::Entity* fx =
          GetScene().Instantiate(instantiateVFX, {p.x, 1, p.z}, engine::Quat::Identity()))
    GetScene().DestroyAfter(fx, 3.f);
}

}  // namespace game
