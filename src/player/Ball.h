#pragma once
// What every ball shares. A ball flies flat over the floor at its speed: every physics step it
// turns by the mean of the contact normals gathered since the step before, then writes its rigid
// body's velocity itself. Plank hits speed it up. The variants (the stickman ball, the
// number-cube ball) differ in their damage, their start of motion and their plank reactions.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Gradient.h"

namespace game {

class Ball : public engine::Component {
 public:
  /// Current speed, units per second; the controller keeps every ball at the common speed.
  float startSpeed = 10;
  /// The ball writes its velocity every physics step.
  bool startMovement = false;
  float increasedStep = 1;
  float maxSpeed = 30;
  /// Unit direction of travel; flat (y = 0) after the first ricochet.
  engine::Vec3 direction{0, 0, -1};
  engine::ComponentRef<engine::Rigidbody> rb;
  /// Units a ball stuck in a wall or an enemy is pushed back per physics step.
  float collisionBias = 0.1f;
  engine::Vec3 collisionNormalSum{};
  int collisionCount = 0;
  engine::EntityRef standartVFX;
  engine::EntityRef forcedVFX;
  engine::Gradient standartTrailGradient;
  engine::Gradient forcedTrailGradient;
  /// The effect shown where a spawned ball lands.
  engine::Template instantiateVFX;
  /// Spawned during play: starts moving when it lands.
  bool instantiatedBall = true;
  bool startWithIncreasedBallForce = false;
  bool cellsCollided = false;

  void OnCreated() override;
  void OnStart() override;
  void OnFixedUpdate() override;
  void OnContactBegin(const engine::Collision& c) override;
  void OnContactPersist(const engine::Collision& c) override;
  void OnDestroyed() override;

  /// Switches the ball to the forced look and damage for good.
  void StartWithIncreasedBallForce();
  /// Spawns the landing effect at (x, 1, z), removed 3 s later whatever happens to the ball.
  void InstantiateVFX();
  /// Gathers the contact's normals for the next physics step's turn.
  void RichochetAfterCollide(const engine::Collision& c);

  template <typename T>
  static void DeclareBall(engine::TypeBuilder<T>& t) {
    t.Field("startSpeed", &Ball::startSpeed)
        .Field("startMovement", &Ball::startMovement)
        .Field("increasedStep", &Ball::increasedStep)
        .Field("maxSpeed", &Ball::maxSpeed)
        .Field("collisionBias", &Ball::collisionBias)
        .Field("standartVFX", &Ball::standartVFX)
        .Field("forcedVFX", &Ball::forcedVFX)
        .Field("standartTrailGradient", &Ball::standartTrailGradient)
        .Field("forcedTrailGradient", &Ball::forcedTrailGradient)
        .Field("instantiateVFX", &Ball::instantiateVFX)
        .Field("instantiatedBall", &Ball::instantiatedBall)
        .Field("startWithIncreasedBallForce", &Ball::startWithIncreasedBallForce);
  }

 protected:
  /// The look: forced hides the body, shows `forcedVFX` instead of `standartVFX` and uses the
  /// forced trail colours.
  void ShowLook(bool forced);
  /// Speed up by `increasedStep` unless that passes `maxSpeed`; returns false when it would.
  bool IncreaseSpeed();

  virtual bool StartsForced() const = 0;
  virtual void SetForcedDamage() = 0;
  /// After the common start-up steps.
  virtual void StartVariant() {}
  /// A ricochet surface, enemy, ball or plank was hit (after gathering).
  virtual void SurfaceHit() {}
  virtual void PlankHit() = 0;
};

}  // namespace game
