#include "platform/physics/internal/WorldImpl.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"

namespace engine::detail {

namespace {

// Smallest half extent or radius a shape gets, world units: Bullet misbehaves on zero sizes.
constexpr float kMinExtent = 1e-3f;
// Bullet's default collision margin; thin boxes get a smaller one so that their faces stay flat.
constexpr float kBoxMargin = 0.04f;
// Continuous collision sweeps a sphere this much smaller than the body's thinnest part, so that
// sliding along a surface it already touches is not taken for a hit.
constexpr float kCcdSweptRadiusRatio = 0.9f;

// Solver passes per step. A game of flying balls and pushed boxes needs no more; stacks of
// resting bodies would want more.
constexpr int kDefaultSolverIterations = 6;

// A dynamic body's rotation is written back to its entity once it has turned this much since the
// last write, radians (about 0.06 degrees): resting bodies pick up tiny spins from the solver, and
// converting and writing every one of them each step would cost more than the rest of the
// write-back.
constexpr float kRotationWriteAngle = 1e-3f;

// The pair filter: the collision matrix, no pairs without a rigid body or within one body, and
// no new pair past the world's pair limit. It runs for every candidate pair the broadphase
// meets, so it reads only the packed user indices of the two objects (see kFilterHasBody).
class LayerFilter : public btOverlapFilterCallback {
 public:
  LayerFilter(const std::array<uint32_t, 32>& matrix, const btOverlappingPairCache& pairs,
              WorldImpl& world)
      : matrix_(matrix), pairs_(pairs), world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    int fa = a->getUserIndex(), fb = b->getUserIndex();
    if (!(fa & fb & kFilterHasCollider)) return false;
    if (!((fa | fb) & kFilterHasBody)) return false;  // two static colliders never report anything
    if (a->getUserIndex2() && a->getUserIndex2() == b->getUserIndex2()) return false;  // one body
    if (!((matrix_[static_cast<size_t>(fa & 31)] >> (fb & 31)) & 1u)) return false;
    // Every pair holds a contact manifold: bodies piled on one another would take memory with
    // the square of their number.
    if (static_cast<size_t>(pairs_.getNumOverlappingPairs()) >= PhysicsWorld::kMaxContactPairs) {
      world_.PairsFull();
      return false;
    }
    return true;
  }

 private:
  const std::array<uint32_t, 32>& matrix_;
  const btOverlappingPairCache& pairs_;
  WorldImpl& world_;
};

// Skips the narrowphase of a pair in which neither side is dynamic and neither moved since the
// last step: its contacts are still the ones Bullet found then. Kinematic enemies standing on a
// static floor, or a resting plank next to a wall, cost nothing that way.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (pair.m_algorithm && a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
    uint64_t step = static_cast<StepDispatcher&>(dispatcher).step;
    auto* oa = static_cast<const PhysObject*>(a->getUserPointer());
    auto* ob = static_cast<const PhysObject*>(b->getUserPointer());
    if (oa->movedAt != step && ob->movedAt != step) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

Vec3 Abs(Vec3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The Bullet shape of one collider volume, scaled by its entity's world scale. `inner` receives
// its smallest half thickness; `degenerate` is set when the data gave a zero or negative size.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, Vec3 scale, float& inner,
                                            bool& degenerate) {
  Vec3 a = Abs(scale);
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      Vec3 half = Abs(s.size) * a * 0.5f;
      degenerate = !(half.x > 0 && half.y > 0 && half.z > 0);
      half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent),
              std::max(half.z, kMinExtent)};
      inner = std::min({half.x, half.y, half.z});
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      box->setMargin(std::min(kBoxMargin, inner * 0.5f));
      return box;
    }
    case ColliderShape::Kind::Sphere: {
      float r = s.radius * std::max({a.x, a.y, a.z});
      degenerate = !(r > 0);
      r = std::max(r, kMinExtent);
      inner = r;
      return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Kind::Capsule: {
      int axis = std::clamp(s.axis, 0, 2);
      float along = axis == 0 ? a.x : (axis == 1 ? a.y : a.z);
      float across =
          axis == 0 ? std::max(a.y, a.z) : (axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y));
      float r = s.radius * across;
      degenerate = !(r > 0);
      r = std::max(r, kMinExtent);
      // Bullet's height is the cylinder part between the caps.
      float h = std::max(s.height * along - 2 * r, 0.f);
      inner = r;
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
  }
  return nullptr;
}

btTransform CenterOffset(const ColliderShape& s, Vec3 scale) {
  return btTransform(btQuaternion::getIdentity(), ToBt(s.center * scale));
}

const char* KindName(ColliderShape::Kind k) {
  switch (k) {
    case ColliderShape::Kind::Box:
      return "BoxCollider";
    case ColliderShape::Kind::Sphere:
      return "SphereCollider";
    case ColliderShape::Kind::Capsule:
      return "CapsuleCollider";
  }
  return "Collider";
}

// Bullet damps as v *= (1 - d)^dt; the engine's drag divides the velocity by (1 + drag * dt) per
// step, so d is chosen to give that factor at the fixed step.
float DampingFor(float drag) {
  if (!(drag > 0)) return 0;
  constexpr double dt = Engine::kFixedDeltaTime;
  return static_cast<float>(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt));
}

// Spheres (any shape with equal moments) have no gyroscopic torque: skip Bullet's work on it.
void SetGyroscopic(btRigidBody& body, const btVector3& inertia) {
  if (inertia.x() == inertia.y() && inertia.y() == inertia.z())
    body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  else
    body.setFlags(body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}

void ClampAngular(btRigidBody& body, float maxSpeed) {
  const btVector3& w = body.getAngularVelocity();
  float max = std::max(maxSpeed, 0.f);
  btScalar len2 = w.length2();
  if (len2 > max * max) body.setAngularVelocity(w * (max / std::sqrt(len2)));
}

// The sphere query's result collector.
class OverlapCollector : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCollector(const btCollisionObject* probe, uint32_t mask, bool hitTriggers,
                   std::vector<ColliderRecord*>& out)
      : probe_(probe), mask_(mask), hitTriggers_(hitTriggers), out_(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* obj = o ? static_cast<const PhysObject*>(o->getUserPointer()) : nullptr;
    return obj && !obj->colliders.empty();
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    bool probeFirst = w0->getCollisionObject() == probe_;
    const btCollisionObject* hit = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    auto* obj = static_cast<const PhysObject*>(hit->getUserPointer());
    ColliderRecord* c = obj ? obj->ColliderAt(probeFirst ? i1 : i0) : nullptr;
    if (!c || cp.getDistance() > 0) return 0;
    if (c->trigger && !hitTriggers_) return 0;
    int layer = c->entity->Layer();
    if (layer < 0 || layer > 31 || !((mask_ >> layer) & 1u)) return 0;
    out_.push_back(c);
    return 0;
  }

 private:
  const btCollisionObject* probe_;
  uint32_t mask_;
  bool hitTriggers_;
  std::vector<ColliderRecord*>& out_;
};

// {"entity": name, "id": serial}, the trace's way of naming an entity. `kept` is the name to
// use when the entity is gone.
RawJson EntityJson(const std::string& name, ColliderKey key) {
  RawJson j;
  j.text = "{\"entity\":";
  Trace::WriteString(j.text, name);
  j.text += ",\"id\":" + std::to_string(key.Serial()) + "}";
  return j;
}

const char* EventName(PairEventKind k) {
  switch (k) {
    case PairEventKind::ContactBegin:
      return "contact_begin";
    case PairEventKind::ContactPersist:
      return "contact_persist";
    case PairEventKind::ContactEnd:
      return "contact_end";
    case PairEventKind::TriggerEnter:
      return "trigger_enter";
    case PairEventKind::TriggerExit:
      return "trigger_exit";
  }
  return "contact";
}

}  // namespace

// --- set-up ---------------------------------------------------------------------------------

namespace {
constexpr int kPooledPairs = 128;
}  // namespace

WorldImpl::WorldImpl(Scene& scene) : scene_(scene) {
  layerMatrix_.fill(0xffffffffu);
  // Bullet's default pools hold 4096 contact manifolds and as many pair algorithms, about 4 MiB
  // a world, taken whether used or not; the game's levels keep at most a few dozen pairs in
  // contact. Past the pool Bullet takes each one from the heap (a crowd of 300 cubes reaches
  // about 900), which plays the same. Small pools keep a level's world small, and with it the
  // memory the heap keeps after a level is built while the one before still stands.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = kPooledPairs;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = kPooledPairs;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<StepDispatcher>(config_.get());
  dispatcher_->setNearCallback(NearCallback);
  // Balls meet boxes (floor, walls, enemies, the plank) all the time: the exact sphere-box test
  // costs a fraction of the general convex one Bullet picks by default.
  sphereBox_ = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
  boxSphere_ = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
  boxSphere_->m_swapped = true;
  dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           sphereBox_.get());
  dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                           boxSphere_.get());
  pairCache_ = std::make_unique<PairCache>();
  auto dbvt = std::make_unique<btDbvtBroadphase>(pairCache_.get());
  // Stretches moving bounding boxes ahead of the motion, so that bodies that keep flying in a
  // line update the tree less often.
  dbvt->m_prediction = 0.5f;
  broadphase_ = std::move(dbvt);
  filter_ = std::make_unique<LayerFilter>(layerMatrix_, *pairCache_, *this);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  solver_ = std::make_unique<ContactSolver>();
  world_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                           config_.get());
  world_->setGravity(ToBt(gravity_));
  world_->getSolverInfo().m_numIterations = kDefaultSolverIterations;
}

WorldImpl::~WorldImpl() {
  graveyard_.clear();
  // Components outlive the world only in a scene's last moments; they must not call back.
  for (auto& c : colliders_) {
    c->collider->record_ = nullptr;
    if (c->own) RemoveFromWorld(*c->own);
  }
  for (auto& b : bodies_) {
    b->rb->record_ = nullptr;
    RemoveFromWorld(b->obj);
  }
  colliders_.clear();
  bodies_.clear();
}

void WorldImpl::Warn(const std::string& line) {
  scene_.GetEngine().GetLog().Line("physics: " + line);
}

void WorldImpl::PairsFull() {
  if (pairsFull_) return;
  pairsFull_ = true;
  Warn(std::to_string(PhysicsWorld::kMaxContactPairs) +
       " pairs of colliders have overlapping bounds, the most a scene keeps; colliders that "
       "meet from now on may pass through each other");
}

void WorldImpl::WarnDegenerate(ColliderRecord& c, const ColliderShape& s) {
  if (c.warned) return;
  c.warned = true;
  Warn("'" + c.entity->Name() + "' " + KindName(s.kind) + ": its size must be above 0");
}

void WorldImpl::SetGravity(Vec3 g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  for (auto& b : bodies_) ApplyBodySettings(*b);
}

void WorldImpl::SetLayersCollide(int a, int b, bool collide) {
  assert(a >= 0 && a < 32 && b >= 0 && b < 32 && "layers are 0..31");
  size_t la = static_cast<size_t>(Layer(a)), lb = static_cast<size_t>(Layer(b));
  if (collide) {
    layerMatrix_[la] |= 1u << lb;
    layerMatrix_[lb] |= 1u << la;
  } else {
    layerMatrix_[la] &= ~(1u << lb);
    layerMatrix_[lb] &= ~(1u << la);
  }
  // Bullet filters a pair only when it first forms: re-adding every object re-filters them all.
  for (auto& body : bodies_) body->rebuild = true;
  for (auto& c : colliders_)
    if (c->own) c->shapeDirty = true;
}

// --- registration ---------------------------------------------------------------------------

void WorldImpl::AddBody(Rigidbody& rb) {
  assert(!rb.record_ && "rigid body registered twice");
  if (rb.GetEntity().GetComponent<Rigidbody>() != &rb) {
    Warn("'" + rb.GetEntity().Name() + "' has more than one Rigidbody; only the first counts");
    return;
  }
  auto rec = std::make_unique<BodyRecord>();
  rec->id = ++nextBodyId_;
  rec->rb = &rb;
  rec->entity = &rb.GetEntity();
  rb.record_ = rec.get();
  bodies_.push_back(std::move(rec));
  structureDirty_ = true;
}

void WorldImpl::RemoveBody(Rigidbody& rb) {
  BodyRecord* rec = rb.record_;
  if (!rec) return;
  if (btRigidBody* body = rec->Body(); body && !rec->kinematic) {
    // Kept for when the entity comes back.
    rb.velocity_ = FromBt(body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(body->getAngularVelocity());
  }
  for (auto& c : colliders_)
    if (c->owner == rec) Detach(*c);  // they find their new owner (or turn static) at the next sync
  RemoveFromWorld(rec->obj);
  rb.record_ = nullptr;
  bodies_.erase(
      std::find_if(bodies_.begin(), bodies_.end(),
                   [rec](const std::unique_ptr<BodyRecord>& b) { return b.get() == rec; }));
  structureDirty_ = true;
}

void WorldImpl::AddCollider(Collider& c) {
  assert(!c.record_ && "collider registered twice");
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  rec->entity = &c.GetEntity();
  const auto& comps = rec->entity->Components();
  uint32_t slot = 0;
  while (slot < comps.size() && comps[slot].get() != &c) ++slot;
  rec->key = ColliderKey(rec->entity->Serial(), slot);
  rec->trigger = c.isTrigger_;
  rec->ref = ComponentRef<Collider>(&c);
  c.record_ = rec.get();
  colliders_.push_back(std::move(rec));
  structureDirty_ = true;
  ranksDirty_ = true;
}

void WorldImpl::RemoveCollider(Collider& c) {
  ColliderRecord* rec = c.record_;
  if (!rec) return;
  Trace& trace = scene_.GetEngine().GetTrace();
  tracker_.ColliderRemoved(*rec, trace.physics && trace.Enabled());
  Detach(*rec);
  c.record_ = nullptr;
  auto it =
      std::find_if(colliders_.begin(), colliders_.end(),
                   [rec](const std::unique_ptr<ColliderRecord>& r) { return r.get() == rec; });
  if (dispatching_ || tracker_.HasStepEvents()) {
    // Events waiting for delivery name the record: keep it until they are delivered.
    rec->removed = true;
    graveyard_.push_back(std::move(*it));
  }
  colliders_.erase(it);
  ranksDirty_ = true;
}

// --- building -------------------------------------------------------------------------------

BodyRecord* WorldImpl::OwnerOf(const ColliderRecord& c) const {
  for (Entity* e = c.entity; e; e = e->Parent())
    if (Rigidbody* rb = e->GetComponent<Rigidbody>(); rb && rb->record_) return rb->record_;
  return nullptr;
}

void WorldImpl::Claim(BodyRecord& body) {
  ClaimTree(body, body.entity);
}

void WorldImpl::ClaimTree(BodyRecord& body, Entity* e) {
  for (auto& comp : e->Components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->record_ && c->record_->attached)
      if (OwnerOf(*c->record_) != c->record_->owner) Detach(*c->record_);
  for (Entity* child : e->Children()) ClaimTree(body, child);
}

void WorldImpl::Attach(ColliderRecord& c) {
  c.owner = OwnerOf(c);
  c.attached = true;
  c.bodyEntity = c.owner && c.owner->entity != c.entity ? c.owner->entity->Ref() : EntityRef();
  if (c.owner && !c.trigger) {
    c.owner->obj.colliders.push_back(&c);
    c.owner->rebuild = true;
  } else {
    BuildStandalone(c);
  }
}

void WorldImpl::Detach(ColliderRecord& c) {
  if (!c.attached) return;
  if (c.own) {
    RemoveFromWorld(*c.own);
    c.own.reset();
  } else if (c.owner) {
    auto& list = c.owner->obj.colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    c.owner->rebuild = true;
  }
  c.owner = nullptr;
  c.bodyEntity = EntityRef();
  c.attached = false;
  structureDirty_ = true;
}

btTransform WorldImpl::LocalInBody(const ColliderRecord& c) const {
  Entity* b = c.owner->entity;
  Quat inv = b->Rotation().Inverse();
  return ToBt(inv * (c.entity->Position() - b->Position()), inv * c.entity->Rotation());
}

void WorldImpl::RemoveFromWorld(PhysObject& obj) {
  if (!obj.inWorld) return;
  if (auto* body = btRigidBody::upcast(obj.object.get()))
    world_->removeRigidBody(body);
  else
    world_->removeCollisionObject(obj.object.get());
  obj.inWorld = false;
}

void WorldImpl::AddToWorld(PhysObject& obj) {
  btCollisionObject* o = obj.object.get();
  o->setUserIndex((obj.layer & 31) | (obj.body ? kFilterHasBody : 0) |
                  (obj.colliders.empty() ? 0 : kFilterHasCollider));
  o->setUserIndex2(obj.body ? obj.body->id : 0);
  obj.aabbShape = nullptr;  // its box is computed afresh
  // Every object passes the group test; LayerFilter decides which pairs form.
  if (auto* body = btRigidBody::upcast(obj.object.get()))
    world_->addRigidBody(body, 1, -1);
  else
    world_->addCollisionObject(obj.object.get(), 1, -1);
  obj.inWorld = true;
}

void WorldImpl::BuildBody(BodyRecord& body) {
  Rigidbody& rb = *body.rb;
  PhysObject& obj = body.obj;
  const bool existed = obj.object != nullptr;
  RemoveFromWorld(obj);

  auto& list = obj.colliders;
  std::sort(list.begin(), list.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->key < b->key; });
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  btTransform offset = btTransform::getIdentity();
  float inner = 0;
  if (list.empty()) {
    shape = std::make_unique<btEmptyShape>();  // moves, never touches anything
  } else if (list.size() == 1 && list[0]->entity == body.entity) {
    ColliderRecord& c = *list[0];
    ColliderShape s = c.collider->Shape();
    c.builtScale = c.entity->LossyScale();
    bool degenerate = false;
    shape = MakeShape(s, c.builtScale, inner, degenerate);
    if (degenerate) WarnDegenerate(c, s);
    // A single shape is the body itself, so its centre is the centre of mass.
    offset = CenterOffset(s, c.builtScale);
  } else {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(list.size()));
    inner = 1e30f;
    for (ColliderRecord* c : list) {
      ColliderShape s = c->collider->Shape();
      c->builtScale = c->entity->LossyScale();
      c->builtLocal = c->entity == body.entity ? btTransform::getIdentity() : LocalInBody(*c);
      float childInner = 0;
      bool degenerate = false;
      auto child = MakeShape(s, c->builtScale, childInner, degenerate);
      if (degenerate) WarnDegenerate(*c, s);
      inner = std::min(inner, childInner);
      compound->addChildShape(c->builtLocal * CenterOffset(s, c->builtScale), child.get());
      children.push_back(std::move(child));
    }
    shape = std::move(compound);
  }

  const bool kinematic = rb.isKinematic_;
  float mass = rb.mass_;
  if (!kinematic && !(mass > 0)) {
    Warn("'" + body.entity->Name() + "' Rigidbody: mass must be above 0, using 1");
    mass = 1;
  }
  btVector3 inertia(0, 0, 0);
  if (!kinematic) shape->calculateLocalInertia(mass, inertia);
  if (!existed) {
    btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, shape.get(),
                                                  inertia);
    obj.object = std::make_unique<btRigidBody>(info);
    obj.object->setUserPointer(&obj);
  }
  btRigidBody* bt = body.Body();
  bt->setCollisionShape(shape.get());
  obj.shape = std::move(shape);  // the old shape goes only now that Bullet no longer uses it
  obj.children = std::move(children);
  int flags = bt->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  bt->setCollisionFlags(flags);
  bt->setMassProps(kinematic ? 0 : mass, inertia);
  bt->setFlags(bt->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Sleeping bodies ignore velocity writes and stop reporting contacts.
  bt->forceActivationState(DISABLE_DEACTIVATION);
  const bool typeChanged = existed && kinematic != body.kinematic;
  body.kinematic = kinematic;
  body.innerRadius = inner;
  obj.offset = offset;
  obj.offsetIsIdentity = offset == btTransform::getIdentity();
  obj.body = &body;
  obj.layer = Layer(body.entity->Layer());

  Vec3 p = body.entity->Position();
  Quat q = body.entity->Rotation();
  btTransform t = ToBt(p, q) * offset;
  if (existed) {
    // A kinematic body keeps its previous placement as the start of this step's motion.
    bt->setCenterOfMassTransform(t);
  } else {
    bt->setWorldTransform(t);
    bt->setInterpolationWorldTransform(t);
  }
  bt->updateInertiaTensor();
  SetGyroscopic(*bt, inertia);
  obj.movedAt = dispatcher_->step;
  obj.placedPosition = p;
  obj.placedRotation = q;
  if ((!existed || typeChanged) && !kinematic) {
    bt->setLinearVelocity(ToBt(rb.velocity_) * LinearFactor(rb));
    bt->setAngularVelocity(ToBt(rb.angularVelocity_) * AngularFactor(rb));
  } else if (typeChanged) {
    bt->setLinearVelocity(btVector3(0, 0, 0));
    bt->setAngularVelocity(btVector3(0, 0, 0));
  }
  ApplyBodySettings(body);
  if (!list.empty()) {
    bt->setFriction(list[0]->collider->friction_);
    bt->setRestitution(list[0]->collider->bounciness_);
  }
  AddToWorld(obj);
  body.rebuild = false;
  body.rescale = false;
}

void WorldImpl::RescaleBody(BodyRecord& body) {
  body.rescale = false;
  PhysObject& obj = body.obj;
  btRigidBody* bt = body.Body();
  const Rigidbody& rb = *body.rb;
  const bool kinematic = rb.isKinematic_;
  if (!bt || kinematic != body.kinematic || (!kinematic && !(rb.mass_ > 0))) {
    BuildBody(body);  // anything beyond a new size is a rebuild
    return;
  }
  ColliderRecord& c = *obj.colliders.front();
  ColliderShape s = c.collider->Shape();
  c.builtScale = c.entity->LossyScale();
  float inner = 0;
  bool degenerate = false;
  std::unique_ptr<btCollisionShape> shape = MakeShape(s, c.builtScale, inner, degenerate);
  if (degenerate) WarnDegenerate(c, s);
  btVector3 inertia(0, 0, 0);
  if (!kinematic) shape->calculateLocalInertia(rb.mass_, inertia);
  // Bullet reads the shape through the object only; contact points are kept in the bodies'
  // frames and refreshed by the next step.
  bt->setCollisionShape(shape.get());
  obj.shape = std::move(shape);
  bt->setMassProps(kinematic ? 0 : rb.mass_, inertia);
  bt->updateInertiaTensor();
  SetGyroscopic(*bt, inertia);
  const btTransform offset = CenterOffset(s, c.builtScale);
  if (!(offset == obj.offset)) {
    // The centre moved within the entity: the body keeps its placement, not its centre's.
    btTransform t = bt->getWorldTransform() * obj.offset.inverse() * offset;
    if (kinematic)
      bt->setWorldTransform(t);
    else
      bt->setCenterOfMassTransform(t);
    obj.offset = offset;
    obj.offsetIsIdentity = offset == btTransform::getIdentity();
  }
  body.innerRadius = inner;
  ApplyBodySettings(body);  // the continuous-collision radius follows the size
  obj.movedAt = dispatcher_->step;
}

void WorldImpl::BuildStandalone(ColliderRecord& c) {
  if (!c.own) c.own = std::make_unique<PhysObject>();
  PhysObject& obj = *c.own;
  RemoveFromWorld(obj);
  ColliderShape s = c.collider->Shape();
  c.builtScale = c.entity->LossyScale();
  float inner = 0;
  bool degenerate = false;
  auto shape = MakeShape(s, c.builtScale, inner, degenerate);
  if (degenerate) WarnDegenerate(c, s);
  if (!obj.object) {
    obj.object = std::make_unique<btCollisionObject>();
    obj.object->setUserPointer(&obj);
  }
  obj.object->setCollisionShape(shape.get());
  obj.shape = std::move(shape);
  int flags =
      c.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj.object->setCollisionFlags(flags);
  obj.object->forceActivationState(DISABLE_DEACTIVATION);
  obj.object->setFriction(c.collider->friction_);
  obj.object->setRestitution(c.collider->bounciness_);
  obj.colliders.assign(1, &c);
  obj.body = c.owner;
  obj.layer = Layer(c.entity->Layer());
  obj.offset = CenterOffset(s, c.builtScale);
  obj.offsetIsIdentity = obj.offset == btTransform::getIdentity();
  Vec3 p = c.entity->Position();
  Quat q = c.entity->Rotation();
  btTransform t = ToBt(p, q) * obj.offset;
  obj.object->setWorldTransform(t);
  obj.object->setInterpolationWorldTransform(t);
  obj.movedAt = dispatcher_->step;
  obj.placedPosition = p;
  obj.placedRotation = q;
  c.shapeDirty = false;
  AddToWorld(obj);
}

// --- settings from the components -----------------------------------------------------------

btVector3 WorldImpl::LinearFactor(const Rigidbody& rb) {
  return {rb.freezePositionX_ ? 0.f : 1.f, rb.freezePositionY_ ? 0.f : 1.f,
          rb.freezePositionZ_ ? 0.f : 1.f};
}

btVector3 WorldImpl::AngularFactor(const Rigidbody& rb) {
  return {rb.freezeRotationX_ ? 0.f : 1.f, rb.freezeRotationY_ ? 0.f : 1.f,
          rb.freezeRotationZ_ ? 0.f : 1.f};
}

void WorldImpl::ApplyBodySettings(BodyRecord& body) {
  btRigidBody* bt = body.Body();
  if (!bt) return;  // built at the next sync, with the settings then
  const Rigidbody& rb = *body.rb;
  bool dynamic = !body.kinematic;
  bt->setGravity(dynamic && rb.useGravity_ ? ToBt(gravity_) : btVector3(0, 0, 0));
  bt->setDamping(DampingFor(rb.drag_), DampingFor(rb.angularDrag_));
  btVector3 lin = LinearFactor(rb), ang = AngularFactor(rb);
  bt->setLinearFactor(lin);
  bt->setAngularFactor(ang);
  if (dynamic) {
    bt->setLinearVelocity(bt->getLinearVelocity() * lin);
    bt->setAngularVelocity(bt->getAngularVelocity() * ang);
  }
  if (dynamic && rb.continuousCollision_ && body.innerRadius > 0) {
    // Swept when a step moves the body further than its thinnest half: only then can it skip
    // over a surface between two steps.
    bt->setCcdMotionThreshold(body.innerRadius);
    bt->setCcdSweptSphereRadius(body.innerRadius * kCcdSweptRadiusRatio);
  } else {
    bt->setCcdMotionThreshold(0);
    bt->setCcdSweptSphereRadius(0);
  }
}

void WorldImpl::MarkForRebuild(BodyRecord& body) {
  body.rebuild = true;
}

void WorldImpl::ApplyMaterial(ColliderRecord& c) {
  btCollisionObject* object = nullptr;
  if (c.own)
    object = c.own->object.get();
  else if (c.owner && !c.owner->rebuild && c.owner->obj.colliders.front() == &c)
    object = c.owner->obj.object.get();  // a body's material is its first collider's
  if (object) {
    object->setFriction(c.collider->friction_);
    object->setRestitution(c.collider->bounciness_);
  }
}

void WorldImpl::ShapeChanged(ColliderRecord& c) {
  if (c.own)
    c.shapeDirty = true;
  else if (c.owner)
    c.owner->rebuild = true;
}

// --- stepping -------------------------------------------------------------------------------

void WorldImpl::Sync() {
  if (structureDirty_) {
    structureDirty_ = false;
    for (auto& b : bodies_)
      if (!b->claimed) {
        Claim(*b);
        b->claimed = true;
      }
    for (auto& c : colliders_)
      if (!c->attached) Attach(*c);
  }
  // Scale and layer have no change notifications: compare them with what the shapes were built
  // from. Static colliders and triggers take up their entities' placements in the same pass.
  bool rebuildColliders = false;
  for (auto& c : colliders_) {
    if (!c->attached) continue;
    bool scaled = !(c->entity->LossyScale() == c->builtScale);
    if (c->own) {
      if (scaled || Layer(c->entity->Layer()) != c->own->layer) c->shapeDirty = true;
      if (c->shapeDirty)
        rebuildColliders = true;  // rebuilt (and placed) below
      else
        Place(*c->own, *c->entity);
    } else if (c->owner && !c->owner->rebuild) {
      const bool single = c->owner->obj.colliders.size() == 1 && c->entity == c->owner->entity;
      if (!scaled && c->entity != c->owner->entity) scaled = !(LocalInBody(*c) == c->builtLocal);
      // A pulsing or tweened body is resized where it stands; only a compound is rebuilt.
      if (scaled && single)
        c->owner->rescale = true;
      else if (scaled)
        c->owner->rebuild = true;
    }
  }
  for (auto& b : bodies_) {
    if (b->obj.object && Layer(b->entity->Layer()) != b->obj.layer) b->rebuild = true;
    if (b->rebuild) {
      BuildBody(*b);
    } else {
      if (b->rescale) RescaleBody(*b);
      PlaceBody(*b);
    }
  }
  if (rebuildColliders)
    for (auto& c : colliders_)
      if (c->own && c->shapeDirty) BuildStandalone(*c);
}

void WorldImpl::PlaceBody(BodyRecord& b) {
  PhysObject& obj = b.obj;
  btRigidBody* bt = b.Body();
  Vec3 p = b.entity->Position();
  Quat q = b.entity->Rotation();
  if (!(p == obj.placedPosition && q == obj.placedRotation)) {
    if (b.kinematic) {
      // Only the target: Bullet derives the kinematic velocity from the last step's placement.
      if (q == obj.placedRotation) {
        // A walker that did not turn: its basis stands, the same arithmetic moves the origin.
        btTransform& t = bt->getWorldTransform();
        t.setOrigin(t.getBasis() * obj.offset.getOrigin() + ToBt(p));
      } else {
        bt->setWorldTransform(ToBt(p, q) * obj.offset);
      }
    } else {
      btTransform t = ToBt(p, q) * obj.offset;
      bt->setCenterOfMassTransform(t);  // a teleport: no motion in between
      obj.unwrittenTurn = 0;
    }
    obj.placedPosition = p;
    obj.placedRotation = q;
    obj.movedAt = dispatcher_->step;
  }
  if (!b.kinematic) ClampAngular(*bt, b.rb->maxAngularVelocity_);
}

void WorldImpl::Place(PhysObject& obj, const Entity& e) {
  Vec3 p = e.Position();
  Quat q = e.Rotation();
  if (p == obj.placedPosition && q == obj.placedRotation) return;
  btTransform t = ToBt(p, q) * obj.offset;
  obj.object->setWorldTransform(t);
  obj.object->setInterpolationWorldTransform(t);
  obj.placedPosition = p;
  obj.placedRotation = q;
  obj.movedAt = dispatcher_->step;
}

void WorldImpl::ApplyForces(float dt) {
  for (auto& b : bodies_) {
    if (!b->pendingForces) continue;
    b->pendingForces = false;
    btRigidBody* bt = b->Body();
    if (b->kinematic) {
      b->ClearForces();
      continue;
    }
    const Rigidbody& rb = *b->rb;
    btVector3 lin = LinearFactor(rb), ang = AngularFactor(rb);
    btVector3 dv = ToBt((b->force * dt + b->impulse) * bt->getInvMass() + b->velocityChange +
                        b->acceleration * dt);
    bt->setLinearVelocity(bt->getLinearVelocity() + dv * lin);
    btVector3 dw = bt->getInvInertiaTensorWorld() * ToBt(b->torque * dt + b->torqueImpulse) +
                   ToBt(b->angularVelocityChange + b->angularAcceleration * dt);
    bt->setAngularVelocity(bt->getAngularVelocity() + dw * ang);
    ClampAngular(*bt, rb.maxAngularVelocity_);
    b->ClearForces();
  }
}

void WorldImpl::Step(float dt) {
  Sync();
  ApplyForces(dt);
  // One Bullet step of exactly dt: no substeps, no interpolation.
  world_->stepSimulation(dt, 0, dt);
  ++dispatcher_->step;
  WriteBack(dt);
  if (ranksDirty_) RankColliders();
  tracker_.Collect(*dispatcher_, static_cast<uint32_t>(colliders_.size()), rankEpoch_);
  Trace& trace = scene_.GetEngine().GetTrace();
  if (trace.physics && trace.Enabled()) TraceBodies();
}

void WorldImpl::RankColliders() {
  ranksDirty_ = false;
  ++rankEpoch_;
  ranked_.clear();
  for (auto& c : colliders_) ranked_.push_back(c.get());
  std::sort(ranked_.begin(), ranked_.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->key < b->key; });
  for (size_t i = 0; i < ranked_.size(); ++i) {
    ranked_[i]->rank = static_cast<uint32_t>(i);
    ranked_[i]->rankEpoch = rankEpoch_;
  }
}

void WorldImpl::WriteBack(float dt) {
  for (auto& b : bodies_) {
    if (b->kinematic) continue;
    btRigidBody* bt = b->Body();
    PhysObject& obj = b->obj;
    // The step turned the body by its angular speed (after solving) times the step. A body that
    // does not turn (a ball sliding without friction) adds nothing and needs no clamping.
    if (bt->getAngularVelocity().length2() != 0) {
      obj.unwrittenTurn += bt->getAngularVelocity().length() * dt;
      ClampAngular(*bt, b->rb->maxAngularVelocity_);
    }
    Vec3 p;
    Quat q = obj.placedRotation;
    if (obj.offsetIsIdentity) {
      p = FromBt(bt->getWorldTransform().getOrigin());
      if (obj.unwrittenTurn >= kRotationWriteAngle) {
        q = FromBt(bt->getWorldTransform().getRotation());
        obj.unwrittenTurn = 0;
      }
    } else {
      btTransform t = bt->getWorldTransform() * obj.offset.inverse();
      p = FromBt(t.getOrigin());
      q = FromBt(t.getRotation());
    }
    Entity* e = b->entity;
    if (!(p == obj.placedPosition)) e->SetPosition(p);
    if (!(q == obj.placedRotation)) e->SetRotation(q);
    if (e->Parent()) {
      // Read back what the entity holds, so that only a change by code counts as a teleport.
      obj.placedPosition = e->Position();
      obj.placedRotation = e->Rotation();
    } else {
      obj.placedPosition = p;
      obj.placedRotation = q;
    }
  }
}

void WorldImpl::TraceBodies() {
  std::vector<const BodyRecord*> order;
  for (auto& b : bodies_)
    if (!b->kinematic) order.push_back(b.get());
  std::sort(order.begin(), order.end(), [](const BodyRecord* a, const BodyRecord* b) {
    return a->entity->Serial() < b->entity->Serial();
  });
  Trace& trace = scene_.GetEngine().GetTrace();
  for (const BodyRecord* b : order)
    trace.Record("body", {{"entity", b->entity->Ref()},
                          {"position", b->entity->Position()},
                          {"rotation", b->entity->Rotation().ToEuler()},
                          {"velocity", FromBt(b->Body()->getLinearVelocity())}});
}

// --- events ---------------------------------------------------------------------------------

void WorldImpl::DispatchEvents() {
  tracker_.TakeEvents(delivering_);
  Trace& trace = scene_.GetEngine().GetTrace();
  const bool tracing = trace.physics && trace.Enabled();
  // Callbacks may remove colliders: their ends go to the tracker's next batch, not this one.
  dispatching_ = true;
  for (const RemovalEvent& ev : delivering_.removals) {
    Collider* a = ev.a.collider.Get();
    Collider* b = ev.b.collider.Get();
    if (tracing) {
      const std::string* kept =
          ev.names >= 0 ? &delivering_.names[static_cast<size_t>(ev.names)] : nullptr;
      TraceEvent(ev.kind, a ? a->GetEntity().Name() : (kept ? kept[0] : std::string()), ev.a.key,
                 b ? b->GetEntity().Name() : (kept ? kept[1] : std::string()), ev.b.key, nullptr,
                 0);
    }
    Deliver(ev.kind, a, b, ev.a.bodyEntity, ev.b.bodyEntity, nullptr, 0);
  }
  for (const PairEvent& ev : delivering_.steps) {
    // A record that left during this dispatch (or since the step) is kept until now; its
    // collider is still there unless its entity was freed.
    Collider* a = ev.a->removed ? ev.a->ref.Get() : ev.a->collider;
    Collider* b = ev.b->removed ? ev.b->ref.Get() : ev.b->collider;
    const ContactPoint* points = ev.numPoints ? &delivering_.points[ev.firstPoint] : nullptr;
    if (tracing && a && b)
      TraceEvent(ev.kind, a->GetEntity().Name(), ev.a->key, b->GetEntity().Name(), ev.b->key,
                 points, ev.numPoints);
    const bool ending =
        ev.kind == PairEventKind::ContactEnd || ev.kind == PairEventKind::TriggerExit;
    // A begin or persist of a pair whose collider left is dropped: its end comes with the next
    // dispatch.
    if (!ending && (ev.a->removed || ev.b->removed)) continue;
    Deliver(ev.kind, a, b, ev.a->bodyEntity, ev.b->bodyEntity, points, ev.numPoints);
  }
  dispatching_ = false;
  delivering_.Clear();
  graveyard_.clear();
}

void WorldImpl::TraceEvent(PairEventKind kind, const std::string& nameA, ColliderKey a,
                           const std::string& nameB, ColliderKey b, const ContactPoint* points,
                           uint32_t numPoints) {
  Trace& trace = scene_.GetEngine().GetTrace();
  if (numPoints)
    trace.Record(EventName(kind), {{"a", EntityJson(nameA, a)},
                                   {"b", EntityJson(nameB, b)},
                                   {"points", static_cast<int>(numPoints)},
                                   {"point", points[0].point},
                                   {"normal", points[0].normal}});
  else
    trace.Record(EventName(kind), {{"a", EntityJson(nameA, a)}, {"b", EntityJson(nameB, b)}});
}

void WorldImpl::Deliver(PairEventKind kind, Collider* a, Collider* b, EntityRef bodyA,
                        EntityRef bodyB, const ContactPoint* points, uint32_t numPoints) {
  const bool contact = kind == PairEventKind::ContactBegin ||
                       kind == PairEventKind::ContactPersist || kind == PairEventKind::ContactEnd;
  uint32_t wanted = 0;
  switch (kind) {
    case PairEventKind::ContactBegin:
      wanted = kHasContactBegin;
      break;
    case PairEventKind::ContactPersist:
      wanted = kHasContactPersist;
      break;
    case PairEventKind::ContactEnd:
      wanted = kHasContactEnd;
      break;
    case PairEventKind::TriggerEnter:
      wanted = kHasTriggerEnter;
      break;
    case PairEventKind::TriggerExit:
      wanted = kHasTriggerExit;
      break;
  }
  for (int side = 0; side < 2; ++side) {
    Collider* own = side ? b : a;
    Collider* other = side ? a : b;
    if (!own) continue;  // destroyed
    const EntityRef& body = side ? bodyB : bodyA;
    Entity* receivers[2] = {&own->GetEntity(), body.Id().generation ? body.Get() : nullptr};
    // Most events (an enemy walking on the floor) have nobody listening on either side.
    const uint32_t listening = receivers[0]->ComponentCallbacks() |
                               (receivers[1] ? receivers[1]->ComponentCallbacks() : 0u);
    if (!(listening & wanted)) continue;
    Entity* otherEntity = other ? &other->GetEntity() : nullptr;
    if (contact) {
      collision_.other = otherEntity;
      collision_.otherCollider = other;
      collision_.collider = own;
      collision_.contacts.assign(points, points + numPoints);
      if (side)  // stored pointing towards side a
        for (ContactPoint& p : collision_.contacts) p.normal = -p.normal;
    }
    TriggerEvent trigger{otherEntity, other};
    for (Entity* e : receivers) {
      // Index loop: a callback may add components, or switch the entity off.
      for (size_t i = 0; e && e->ActiveInHierarchy() && i < e->Components().size(); ++i) {
        Component* comp = e->Components()[i].get();
        if (!(comp->CallbackMask() & wanted)) continue;  // the base callback does nothing
        switch (kind) {
          case PairEventKind::ContactBegin:
            comp->OnContactBegin(collision_);
            break;
          case PairEventKind::ContactPersist:
            comp->OnContactPersist(collision_);
            break;
          case PairEventKind::ContactEnd:
            comp->OnContactEnd(collision_);
            break;
          case PairEventKind::TriggerEnter:
            comp->OnTriggerEnter(trigger);
            break;
          case PairEventKind::TriggerExit:
            comp->OnTriggerExit(trigger);
            break;
        }
      }
    }
  }
}

// --- queries --------------------------------------------------------------------------------

std::vector<Collider*> WorldImpl::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                bool hitTriggers) {
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  Sync();
  // Bullet refreshes bounding boxes at the start of a step; placements taken up since then (and
  // the last step's motion) would be missed by the broadphase without this.
  world_->updateAabbs();
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  std::vector<ColliderRecord*> hits;
  OverlapCollector collector(&probe, layerMask, hitTriggers, hits);
  world_->contactTest(&probe, collector);
  std::sort(hits.begin(), hits.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->key < b->key; });
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  out.reserve(hits.size());
  for (ColliderRecord* c : hits) out.push_back(c->collider);
  return out;
}

}  // namespace engine::detail
