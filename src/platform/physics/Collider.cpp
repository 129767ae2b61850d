/*
 * Decides when a collider is in its scene's physics world and passes its changes on. Activation
 * and SetEnabled both go through Register and Unregister, which use record_ as the sign of
 * membership. Setters store their value first and call the world if a record exists; otherwise the
 * value waits in its field until registration.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/WorldImpl.h"

namespace engine {

Collider::~Collider() {
  if (record_) GetScene().Physics().RemoveCollider(*this);
}

// Safe to call in any state: it adds the collider when it is live, enabled and not yet held, so a
// repeated call cannot add it twice.
void Collider::Register() {
  if (live_ && enabled_ && !record_) GetScene().Physics().AddCollider(*this);
}

void Collider::Unregister() {
  if (record_) GetScene().Physics().RemoveCollider(*this);
}

void Collider::OnActivated() {
  // Must be set before Register, which refuses a collider that is not live.
  live_ = true;
  Register();
}

void Collider::OnDeactivated() {
  Unregister();
  live_ = false;
}

void Collider::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled)
    Register();
  else
    Unregister();
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  // A solid and a trigger are different objects to the physics: leave, then come back as the other.
  Unregister();
  isTrigger_ = trigger;
  Register();
}

void Collider::SetFriction(float friction) {
  assert(friction >= 0 && "friction cannot be negative");
  // The clamp covers builds where assert is compiled out: there -0.5 is stored as 0.
  friction_ = std::max(friction, 0.f);
  if (record_) GetScene().Physics().Impl().ApplyMaterial(*record_);
}

void Collider::SetBounciness(float bounciness) {
  assert(bounciness >= 0 && bounciness <= 1 && "bounciness is 0 to 1");
  bounciness_ = std::clamp(bounciness, 0.f, 1.f);
  if (record_) GetScene().Physics().Impl().ApplyMaterial(*record_);
}

Rigidbody* Collider::AttachedRigidbody() const {
  // A registered, attached collider answers from its record, where no owner means static.
  // Otherwise the entity hierarchy is searched.
  if (record_ && record_->attached) return record_->owner ? record_->owner->rb : nullptr;
  return GetEntity().GetComponentInParent<Rigidbody>();
}

void Collider::ShapeChanged() {
  if (record_) GetScene().Physics().Impl().ShapeChanged(*record_);
}

void Collider::Declare(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger_)
      .Field("enabled", &Collider::enabled_)
      .Field("friction", &Collider::friction_)
      .Field("bounciness", &Collider::bounciness_);
}

}  // namespace engine
