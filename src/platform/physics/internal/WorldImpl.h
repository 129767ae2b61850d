#pragma once
// Internal: the Bullet world behind PhysicsWorld, with the records of its bodies and colliders.
//
// Registration only records what changed; the Bullet objects are (re)built by Sync, which runs
// before every step and every query. Sync also has kinematic bodies and static colliders take up
// their entities' placements, and teleports dynamic bodies whose entity was moved by code.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/internal/ContactTracker.h"
#include "platform/physics/internal/DynamicsWorld.h"
#include "platform/physics/internal/PairCache.h"
#include "platform/physics/internal/Records.h"

namespace engine {
class Scene;
}

namespace engine::detail {

class WorldImpl {
 public:
  explicit WorldImpl(Scene& scene);
  ~WorldImpl();
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;

  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);

  void Step(float dt);
  void DispatchEvents();
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                       bool hitTriggers);

  size_t TouchingPairCount() const { return tracker_.TouchingCount(); }
  size_t ColliderCount() const { return colliders_.size(); }
  /// Called by the pair filter when a pair would pass kMaxContactPairs: one log line a scene.
  void PairsFull();
  Vec3 Gravity() const { return gravity_; }
  void SetGravity(Vec3 g);
  bool LayersCollide(int a, int b) const { return (layerMatrix_[Layer(a)] >> Layer(b)) & 1u; }
  void SetLayersCollide(int a, int b, bool collide);

  // --- called by the components' setters ------------------------------------------------------
  /// Gravity switch, damping, axis locks, continuous collision: applied at once.
  void ApplyBodySettings(BodyRecord& body);
  /// Mass or kinematic switch: the body is rebuilt before the next step.
  void MarkForRebuild(BodyRecord& body);
  /// Friction or bounciness: applied at once.
  void ApplyMaterial(ColliderRecord& c);
  /// Centre or size: the shape is rebuilt before the next step.
  void ShapeChanged(ColliderRecord& c);
  /// 1 on free axes, 0 on frozen ones.
  static btVector3 LinearFactor(const Rigidbody& rb);
  static btVector3 AngularFactor(const Rigidbody& rb);

 private:
  static int Layer(int l) { return l < 0 ? 0 : (l > 31 ? 31 : l); }
  void Sync();
  void Claim(BodyRecord& body);
  void ClaimTree(BodyRecord& body, Entity* e);
  void Attach(ColliderRecord& c);
  void Detach(ColliderRecord& c);
  BodyRecord* OwnerOf(const ColliderRecord& c) const;
  void BuildBody(BodyRecord& body);
  /// Gives a body of one collider on its own entity the shape of its entity's new scale, with
  /// mass properties to match; it keeps its place in the world, its contacts and its velocity.
  void RescaleBody(BodyRecord& body);
  void BuildStandalone(ColliderRecord& c);
  void RemoveFromWorld(PhysObject& obj);
  void AddToWorld(PhysObject& obj);
  void PlaceBody(BodyRecord& body);
  void Place(PhysObject& obj, const Entity& e);
  void ApplyForces(float dt);
  void WriteBack(float dt);
  /// Numbers the registered colliders in key order, for the contact tracker's sort.
  void RankColliders();
  void TraceBodies();
  void Deliver(PairEventKind kind, Collider* a, Collider* b, EntityRef bodyA, EntityRef bodyB,
               const ContactPoint* points, uint32_t numPoints);
  void TraceEvent(PairEventKind kind, const std::string& nameA, ColliderKey a,
                  const std::string& nameB, ColliderKey b, const ContactPoint* points,
                  uint32_t numPoints);
  void Warn(const std::string& line);
  void WarnDegenerate(ColliderRecord& c, const ColliderShape& s);
  /// Placement of a collider relative to its body's entity, in world units.
  btTransform LocalInBody(const ColliderRecord& c) const;

  Scene& scene_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> sphereBox_, boxSphere_;
  std::unique_ptr<StepDispatcher> dispatcher_;
  std::unique_ptr<PairCache> pairCache_;  // the broadphase's; it outlives the broadphase
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btOverlapFilterCallback> filter_;  // used by the broadphase's pair cache
  std::unique_ptr<ContactSolver> solver_;
  std::unique_ptr<DynamicsWorld> world_;

  std::vector<std::unique_ptr<BodyRecord>> bodies_;         // registration order
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // registration order
  std::vector<std::unique_ptr<ColliderRecord>> graveyard_;  // removed, named by waiting events
  bool dispatching_ = false;
  bool structureDirty_ = false;  // something to claim, attach or rebuild
  bool ranksDirty_ = true;       // colliders came or went since they were numbered
  uint32_t rankEpoch_ = 0;
  std::vector<ColliderRecord*> ranked_;
  ContactTracker tracker_;
  EventBatch delivering_;
  Collision collision_;  // reused for every contact callback
  Vec3 gravity_{0, -9.81f, 0};
  std::array<uint32_t, 32> layerMatrix_;  // bit b of row a: layers a and b meet
  int nextBodyId_ = 0;
  bool pairsFull_ = false;  // the pair limit was reached and logged
};

}  // namespace engine::detail
