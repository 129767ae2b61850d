/*
 * Forwards the public physics interface to detail::WorldImpl, which keeps the implementation out
 * of the header. The one setting held on this side is queriesHitTriggers, passed along with each
 * sphere query. DispatchEvents delivers what the preceding Step produced, so the two are called in
 * that order.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Entity.h"
#include "platform/physics/Collider.h"
#include "platform/physics/internal/WorldImpl.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<detail::WorldImpl>(scene)) {}
// Defaulted here because unique_ptr needs the complete WorldImpl to delete it, and the header only
// declares that class.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
  impl_->Step(dt);
}
void PhysicsWorld::DispatchEvents() {
  impl_->DispatchEvents();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask) {
  return impl_->OverlapSphere(center, radius, layerMask, queriesHitTriggers);
}

size_t PhysicsWorld::TouchingPairCount() const {
  return impl_->TouchingPairCount();
}

size_t PhysicsWorld::ColliderCount() const {
  return impl_->ColliderCount();
}

size_t PhysicsWorld::CollidersOf(const std::vector<Entity*>& entities) {
  size_t n = 0;
  // The cast matches every Collider subclass and adds 1 for each, so an entity with a Rigidbody
  // and two box colliders adds 2. Colliders that are switched off count too.
  for (const Entity* e : entities)
    for (const auto& c : e->Components()) n += dynamic_cast<const Collider*>(c.get()) != nullptr;
  return n;
}

Vec3 PhysicsWorld::Gravity() const {
  return impl_->Gravity();
}
void PhysicsWorld::SetGravity(Vec3 gravity) {
  impl_->SetGravity(gravity);
}
bool PhysicsWorld::LayersCollide(int a, int b) const {
  return impl_->LayersCollide(a, b);
}
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  impl_->SetLayersCollide(a, b, collide);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  impl_->AddBody(body);
}
void PhysicsWorld::RemoveBody(Rigidbody& body) {
  impl_->RemoveBody(body);
}
void PhysicsWorld::AddCollider(Collider& collider) {
  impl_->AddCollider(collider);
}
void PhysicsWorld::RemoveCollider(Collider& collider) {
  impl_->RemoveCollider(collider);
}

}  // namespace engine
