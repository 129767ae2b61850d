/*
 * Keeps a body's settings in its own fields and mirrors them to the physics world while record_ is
 * set, which is between AddBody and RemoveBody. Changes reach the world in three ways: velocities
 * go straight to the Bullet body, light settings go through ApplyBodySettings, and mass or
 * kinematic changes mark the body for a rebuild. Forces are summed in the record instead.
 * Placement is not stored here at all; it belongs to the entity.
 */
#include "platform/physics/Rigidbody.h"

#include <cassert>

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/WorldImpl.h"

namespace engine {

namespace {
// Scales each axis by its factor, so a factor of 0 clears that axis: (3, 4, 5) with (1, 0, 1)
// gives (3, 0, 5).
Vec3 Masked(Vec3 v, const btVector3& factor) {
  return {v.x * factor.x(), v.y * factor.y(), v.z * factor.z()};
}
}  // namespace

// Covers a body destroyed while still registered; the world must not keep a record of a component
// that is gone.
Rigidbody::~Rigidbody() {
  if (record_) GetScene().Physics().RemoveBody(*this);
}

void Rigidbody::OnActivated() {
  GetScene().Physics().AddBody(*this);
}

void Rigidbody::OnDeactivated() {
  if (record_) GetScene().Physics().RemoveBody(*this);
}

// The Bullet body's value wins once there is one, since simulation changes it and velocity_ does
// not follow. Before that the stored value is masked, so the answer has the same locked axes the
// body would have.
Vec3 Rigidbody::Velocity() const {
  if (record_ && record_->Body()) return detail::FromBt(record_->Body()->getLinearVelocity());
  return Masked(velocity_, detail::WorldImpl::LinearFactor(*this));
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  // Stored unmasked: the factors are applied on reading or on passing it to Bullet, so the full
  // vector is kept here even if an axis is locked now.
  velocity_ = velocity;
  if (record_ && record_->Body() && !record_->kinematic)
    record_->Body()->setLinearVelocity(detail::ToBt(velocity) *
                                       detail::WorldImpl::LinearFactor(*this));
}

Vec3 Rigidbody::AngularVelocity() const {
  if (record_ && record_->Body()) return detail::FromBt(record_->Body()->getAngularVelocity());
  return Masked(angularVelocity_, detail::WorldImpl::AngularFactor(*this));
}

void Rigidbody::SetAngularVelocity(Vec3 velocity) {
  angularVelocity_ = velocity;
  if (record_ && record_->Body() && !record_->kinematic)
    record_->Body()->setAngularVelocity(detail::ToBt(velocity) *
                                        detail::WorldImpl::AngularFactor(*this));
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  assert(radiansPerSecond >= 0 && "the maximum angular velocity cannot be negative");
  // Just stores the limit; unlike the drag setters it makes no call into the world.
  maxAngularVelocity_ = radiansPerSecond < 0 ? 0 : radiansPerSecond;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  // Without a record there is nowhere to collect the push, so it is dropped, not kept for a later
  // activation.
  if (!record_ || isKinematic_) return;  // nothing to push
  detail::BodyRecord& r = *record_;
  // Each mode has its own sum because the units differ: two of them take mass into account and two
  // do not. Calls add up, so impulses of (0, 2, 0) and (0, 3, 0) leave (0, 5, 0) in the record.
  switch (mode) {
    case ForceMode::Force:
      r.force += force;
      break;
    case ForceMode::Acceleration:
      r.acceleration += force;
      break;
    case ForceMode::Impulse:
      r.impulse += force;
      break;
    case ForceMode::VelocityChange:
      r.velocityChange += force;
      break;
  }
  // Tells the world that this record has sums to apply; without it they would sit there unnoticed.
  r.pendingForces = true;
}

// Works like AddForce, with separate angular sums, so a push and a twist in the same step do not
// mix.
void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!record_ || isKinematic_) return;
  detail::BodyRecord& r = *record_;
  switch (mode) {
    case ForceMode::Force:
      r.torque += torque;
      break;
    case ForceMode::Acceleration:
      r.angularAcceleration += torque;
      break;
    case ForceMode::Impulse:
      r.torqueImpulse += torque;
      break;
    case ForceMode::VelocityChange:
      r.angularVelocityChange += torque;
      break;
  }
  r.pendingForces = true;
}

Vec3 Rigidbody::Position() const {
  return GetEntity().Position();
}
// Moves the entity, not the Bullet body; the body takes up the entity's placement at the next
// step.
void Rigidbody::SetPosition(Vec3 position) {
  GetEntity().SetPosition(position);
}
Quat Rigidbody::Rotation() const {
  return GetEntity().Rotation();
}
void Rigidbody::SetRotation(Quat rotation) {
  GetEntity().SetRotation(rotation);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  if (record_) GetScene().Physics().Impl().ApplyBodySettings(*record_);
}

void Rigidbody::SetKinematic(bool kinematic) {
  // Returning early matters beyond saving work: setting the same value again must not clear the
  // velocities below.
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  // A kinematic body has no velocity of its own; a body that turns dynamic starts from whatever
  // velocity code sets in between, or from rest.
  velocity_ = angularVelocity_ = {};
  if (record_) GetScene().Physics().Impl().MarkForRebuild(*record_);
}

// Builds the mask from the six flags, which are the stored form. It is the inverse of
// SetConstraints, so passing the result back changes nothing.
uint32_t Rigidbody::Constraints() const {
  uint32_t m = kFreezeNone;
  if (freezePositionX_) m |= kFreezePositionX;
  if (freezePositionY_) m |= kFreezePositionY;
  if (freezePositionZ_) m |= kFreezePositionZ;
  if (freezeRotationX_) m |= kFreezeRotationX;
  if (freezeRotationY_) m |= kFreezeRotationY;
  if (freezeRotationZ_) m |= kFreezeRotationZ;
  return m;
}

void Rigidbody::SetConstraints(uint32_t constraints) {
  assert((constraints & ~static_cast<uint32_t>(kFreezeAll)) == 0 && "unknown constraint bits");
  // A non-zero masked bit converts to true. All six flags are overwritten, so a bit left out of
  // the mask releases its axis; to add one lock, combine it with Constraints() first.
  freezePositionX_ = constraints & kFreezePositionX;
  freezePositionY_ = constraints & kFreezePositionY;
  freezePositionZ_ = constraints & kFreezePositionZ;
  freezeRotationX_ = constraints & kFreezeRotationX;
  freezeRotationY_ = constraints & kFreezeRotationY;
  freezeRotationZ_ = constraints & kFreezeRotationZ;
  if (record_) GetScene().Physics().Impl().ApplyBodySettings(*record_);
}

void Rigidbody::SetMass(float mass) {
  assert(mass > 0 && "a rigid body's mass must be above 0");
  // Written as a negation so that NaN is refused too. A bad mass leaves the old one in place,
  // whereas a negative drag becomes 0. An unchanged mass returns here and avoids a rebuild.
  if (!(mass > 0) || mass == mass_) return;
  mass_ = mass;
  if (record_) GetScene().Physics().Impl().MarkForRebuild(*record_);
}

void Rigidbody::SetDrag(float drag) {
  assert(drag >= 0 && "drag cannot be negative");
  drag_ = drag < 0 ? 0 : drag;
  if (record_) GetScene().Physics().Impl().ApplyBodySettings(*record_);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  assert(angularDrag >= 0 && "angular drag cannot be negative");
  angularDrag_ = angularDrag < 0 ? 0 : angularDrag;
  if (record_) GetScene().Physics().Impl().ApplyBodySettings(*record_);
}

void Rigidbody::SetContinuousCollision(bool on) {
  continuousCollision_ = on;
  if (record_) GetScene().Physics().Impl().ApplyBodySettings(*record_);
}

// Level data binds to the members themselves, not to the setters, and names each frozen axis as
// its own boolean instead of using the constraint mask.
void Rigidbody::Declare(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("freezePositionX", &Rigidbody::freezePositionX_)
      .Field("freezePositionY", &Rigidbody::freezePositionY_)
      .Field("freezePositionZ", &Rigidbody::freezePositionZ_)
      .Field("freezeRotationX", &Rigidbody::freezeRotationX_)
      .Field("freezeRotationY", &Rigidbody::freezeRotationY_)
      .Field("freezeRotationZ", &Rigidbody::freezeRotationZ_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("velocity", &Rigidbody::velocity_)
      .Field("angularVelocity", &Rigidbody::angularVelocity_)
      .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_)
      .Field("continuousCollision", &Rigidbody::continuousCollision_);
}

}  // namespace engine
