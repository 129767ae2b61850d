#include "platform/physics/internal/DynamicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cstring>

#include "platform/physics/internal/Records.h"
#include "platform/physics/internal/SphereSweep.h"

namespace engine::detail {

// --- the dispatcher's pools -------------------------------------------------------------------

namespace {
// Records per added block: a crowd of 1,000 balls keeps a few thousand pairs.
constexpr int kPoolBlock = 256;
}  // namespace

btPoolAllocator* StepDispatcher::MorePools::WithRoom(btPoolAllocator* first) {
  if (first->getFreeCount()) return first;
  for (const auto& block : blocks)
    if (block->getFreeCount()) return block.get();
  blocks.push_back(std::make_unique<btPoolAllocator>(first->getElementSize(), kPoolBlock));
  return blocks.back().get();
}

btPoolAllocator* StepDispatcher::MorePools::Owner(btPoolAllocator* first, void* ptr) const {
  for (const auto& block : blocks)
    if (block->validPtr(ptr)) return block.get();
  return first;
}

btPersistentManifold* StepDispatcher::getNewManifold(const btCollisionObject* b0,
                                                     const btCollisionObject* b1) {
  // Bullet's own, given a pool with room for the record.
  btPoolAllocator* const configured = m_persistentManifoldPoolAllocator;
  m_persistentManifoldPoolAllocator = manifolds_.WithRoom(configured);
  btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(b0, b1);
  m_persistentManifoldPoolAllocator = configured;
  return manifold;
}

void StepDispatcher::releaseManifold(btPersistentManifold* manifold) {
  btPoolAllocator* const configured = m_persistentManifoldPoolAllocator;
  m_persistentManifoldPoolAllocator = manifolds_.Owner(configured, manifold);
  btCollisionDispatcher::releaseManifold(manifold);
  m_persistentManifoldPoolAllocator = configured;
}

void* StepDispatcher::allocateCollisionAlgorithm(int size) {
  btPoolAllocator* const configured = m_collisionAlgorithmPoolAllocator;
  // A size no pool fits goes to the heap, as Bullet sends it there.
  if (configured->getFreeCount() || size > configured->getElementSize())
    return btCollisionDispatcher::allocateCollisionAlgorithm(size);
  return algorithms_.WithRoom(configured)->allocate(size);
}

void StepDispatcher::freeCollisionAlgorithm(void* ptr) {
  btPoolAllocator* const configured = m_collisionAlgorithmPoolAllocator;
  btPoolAllocator* const owner = algorithms_.Owner(configured, ptr);
  if (owner != configured)
    owner->freeMemory(ptr);
  else
    btCollisionDispatcher::freeCollisionAlgorithm(ptr);
}

namespace {

// The closest hit of a body's sweep, leaving out the body itself, objects it does not collide
// with or does not respond to, and surfaces it moves away from or along.
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  SweepCallback(btCollisionObject* me, const btVector3& from, const btVector3& to,
                btOverlappingPairCache* pairs, btDispatcher* dispatcher,
                btScalar allowedPenetration)
      : ClosestConvexResultCallback(from, to),
        me_(me),
        pairs_(pairs),
        dispatcher_(dispatcher),
        allowedPenetration_(allowedPenetration) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == me_) return false;
    if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
    if (!pairs_->needsBroadphaseCollision(proxy, me_->getBroadphaseHandle())) return false;
    if (!dispatcher_->needsCollision(me_, other) || !dispatcher_->needsResponse(me_, other))
      return false;
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    if (r.m_hitCollisionObject == me_ || !r.m_hitCollisionObject->hasContactResponse()) return 1;
    // Sliding along a surface, or leaving it, is no time of impact.
    const btVector3 motion = m_convexToWorld - m_convexFromWorld;
    if (r.m_hitNormalLocal.dot(motion) >= -allowedPenetration_) return 1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }

 private:
  btCollisionObject* me_;
  btOverlappingPairCache* pairs_;
  btDispatcher* dispatcher_;
  btScalar allowedPenetration_;
};

// Beyond the sphere's reach, the gap at which a sweep counts as a touch and any rounding.
constexpr btScalar kClearance = 0.01f;

// False when the sphere's path from `from` to `to` stays clear of the object's bounding box, which
// holds the object's shape where it stands: the sweep cannot touch it.
bool PathNears(const btBroadphaseProxy& box, const btVector3& from, const btVector3& to,
               btScalar radius) {
  const btScalar reach = radius + kClearance;
  for (int k = 0; k < 3; ++k)
    if (std::max(from[k], to[k]) + reach < box.m_aabbMin[k] ||
        std::min(from[k], to[k]) - reach > box.m_aabbMax[k])
      return false;
  return true;
}

// Sweeps the sphere against one object that can stop it: in closed form, or by Bullet's own cast
// when its shape has no closed form here. `boxCurrent`: the object's broadphase box was refreshed
// where the object stands now, so that a path clear of it is a miss without the closed form.
void SweepAgainst(const btSphereShape& sphere, const btTransform& from, const btTransform& to,
                  btCollisionObject* object, SweepCallback& result, bool boxCurrent) {
  if (result.m_closestHitFraction == 0) return;  // nothing comes before a touch at once
  const int type = object->getCollisionShape()->getShapeType();
  if (boxCurrent &&
      (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE ||
       type == CAPSULE_SHAPE_PROXYTYPE) &&
      !PathNears(*object->getBroadphaseHandle(), from.getOrigin(), to.getOrigin(),
                 sphere.getRadius()))
    return;
  SphereSweepHit hit;
  switch (SweepSphere(sphere.getRadius(), from.getOrigin(), to.getOrigin(),
                      *object->getCollisionShape(), object->getWorldTransform(), hit)) {
    case SphereSweepOutcome::Unsupported:
      btCollisionWorld::objectQuerySingle(&sphere, from, to, object, object->getCollisionShape(),
                                          object->getWorldTransform(), result, 0);
      break;
    case SphereSweepOutcome::Hit:
      if (hit.fraction < result.m_closestHitFraction) {
        btCollisionWorld::LocalConvexResult r(object, nullptr, hit.normal, hit.point, hit.fraction);
        result.addSingleResult(r, true);
      }
      break;
    case SphereSweepOutcome::Miss:
      break;
  }
}

// The broadphase's test of a sweep's path against a bounding volume: the ray from the start
// along the motion, against the volume grown by the swept sphere's reach, exactly as the
// broadphase's own ray query tests its nodes.
struct RaySlab {
  RaySlab(const btVector3& from, const btVector3& to) : from(from) {
    const btVector3 motion = to - from;
    const btVector3 dir = motion.fuzzyZero() ? btVector3(0, 0, 0) : motion.normalized();
    for (int i = 0; i < 3; ++i) {
      inverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      signs[i] = inverse[i] < 0;
    }
    lambdaMax = dir.dot(motion);
  }
  bool Meets(const btDbvtVolume& volume, const btVector3& reach) const {
    const btVector3 bounds[2] = {volume.Mins() - reach, volume.Maxs() + reach};
    btScalar tmin = 1;
    return btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambdaMax);
  }
  btVector3 from, inverse;
  unsigned int signs[3];
  btScalar lambdaMax;
};

// Walks the broadphase along a sphere's sweep, sweeping against each object that can stop it
// and listing those objects.
class SweepVisitor : public btBroadphaseRayCallback {
 public:
  SweepVisitor(const btSphereShape& sphere, const btTransform& from, const btTransform& to,
               SweepCallback& result, std::vector<btCollisionObject*>& candidates,
               bool allBoxesCurrent)
      : sphere_(sphere),
        from_(from),
        to_(to),
        result_(result),
        candidates_(candidates),
        allBoxesCurrent_(allBoxesCurrent) {
    const RaySlab slab(from.getOrigin(), to.getOrigin());
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = slab.inverse[i];
      m_signs[i] = slab.signs[i];
    }
    m_lambda_max = slab.lambdaMax;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
    candidates_.push_back(object);
    SweepAgainst(sphere_, from_, to_, object, result_,
                 allBoxesCurrent_ || object->isStaticOrKinematicObject());
    return true;
  }

 private:
  const btSphereShape& sphere_;
  const btTransform& from_;
  const btTransform& to_;
  SweepCallback& result_;
  std::vector<btCollisionObject*>& candidates_;
  bool allBoxesCurrent_;
};

}  // namespace

// --- solver -------------------------------------------------------------------------------

bool ContactSolver::CanAct(const btPersistentManifold& m) {
  const btRigidBody* bodies[2] = {btRigidBody::upcast(m.getBody0()),
                                  btRigidBody::upcast(m.getBody1())};
  for (int i = 0; i < m.getNumContacts(); ++i) {
    const btManifoldPoint& p = m.getContactPoint(i);
    if (p.m_combinedFriction != 0 || p.m_combinedRollingFriction != 0 ||
        p.m_combinedSpinningFriction != 0)
      return true;
    for (int side = 0; side < 2; ++side) {
      const btRigidBody* b = bodies[side];
      if (!b || b->getInvMass() == 0) continue;
      const btVector3& n = p.m_normalWorldOnB;
      if (!(n * b->getLinearFactor()).fuzzyZero()) return true;
      const btVector3 arm =
          (side ? p.getPositionWorldOnB() : p.getPositionWorldOnA()) - b->getCenterOfMassPosition();
      // A push through the centre (a sphere's contacts) turns nothing; tolerance for rounding.
      const btVector3 turn = arm.cross(n) * b->getAngularFactor();
      if (turn.length2() > 1e-10f * std::max(arm.length2(), btScalar(1))) return true;
    }
  }
  return false;
}

btScalar ContactSolver::solveGroup(btCollisionObject** bodies, int numBodies,
                                   btPersistentManifold** manifolds, int numManifolds,
                                   btTypedConstraint** constraints, int numConstraints,
                                   const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                   btDispatcher* dispatcher) {
  acting_.resize(0);
  for (int i = 0; i < numManifolds; ++i)
    if (CanAct(*manifolds[i])) acting_.push_back(manifolds[i]);
  return btSequentialImpulseConstraintSolver::solveGroup(
      bodies, numBodies, acting_.size() ? &acting_[0] : nullptr, acting_.size(), constraints,
      numConstraints, info, debugDrawer, dispatcher);
}

// --- bounding boxes -------------------------------------------------------------------------

void DynamicsWorld::updateAabbs() {
  const uint64_t step = static_cast<const StepDispatcher*>(m_dispatcher1)->step;
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    auto* obj = static_cast<PhysObject*>(o->getUserPointer());
    if (o->isStaticOrKinematicObject() && obj) {
      // The engine notes every placement it makes (movedAt); an object placed before an earlier
      // step had its box refreshed then.
      if (obj->aabbShape == o->getCollisionShape() && obj->movedAt != step) continue;
      obj->aabbShape = o->getCollisionShape();
    }
    updateSingleAabb(o);
  }
}

void DynamicsWorld::performDiscreteCollisionDetection() {
  if (!aabbsCurrent_) updateAabbs();
  aabbsCurrent_ = false;
  computeOverlappingPairs();
  if (btDispatcher* d = getDispatcher())
    d->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(),
                                 getDispatchInfo(), d);
}

// --- unconstrained motion -------------------------------------------------------------------

btScalar DynamicsWorld::DampingFactor::For(btScalar d, btScalar dt) {
  if (!(d == damping && dt == timeStep)) {
    damping = d;
    timeStep = dt;
    factor = btPow(btScalar(1) - d, dt);
  }
  return factor;
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  // Bullet's own pass: damping (btRigidBody::applyDamping; the engine's bodies never turn on
  // Bullet's additional damping), then the unhindered placement at the end of the step into the
  // interpolation transform. Bullet scales the three components and leaves the fourth alone.
  starts_.resize(static_cast<size_t>(m_nonStaticRigidBodies.size()));
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    MotionStart& start = starts_[static_cast<size_t>(i)];
    start.valid = !body->isStaticOrKinematicObject();
    if (!start.valid) continue;
    const btScalar lf = linearDamping_.For(body->getLinearDamping(), timeStep);
    const btScalar af = angularDamping_.For(body->getAngularDamping(), timeStep);
    btVector3 v = body->getLinearVelocity(), w = body->getAngularVelocity();
    for (int k = 0; k < 3; ++k) {
      v[k] *= lf;
      w[k] *= af;
    }
    body->setLinearVelocity(v);
    body->setAngularVelocity(w);
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    start.transform = body->getWorldTransform();
    start.linear = body->getLinearVelocity();
    start.angular = body->getAngularVelocity();
  }
}

// --- kinematic bodies -----------------------------------------------------------------------

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  static const btVector3 kZero(0, 0, 0);
  const uint64_t step = static_cast<const StepDispatcher*>(m_dispatcher1)->step;
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
    if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject())
      continue;
    // Placed before this step by the engine, which notes each placement: a body not placed
    // since its velocity came out zero is still standing.
    const auto* obj = static_cast<const PhysObject*>(body->getUserPointer());
    if (obj && obj->movedAt != step && body->getLinearVelocity() == kZero &&
        body->getAngularVelocity() == kZero)
      continue;
    const btTransform& now = body->getWorldTransform();
    const btTransform& was = body->getInterpolationWorldTransform();
    if (timeStep == 0 || body->getMotionState() || !(now.getBasis() == was.getBasis())) {
      body->saveKinematicState(timeStep);  // turned: Bullet derives both velocities
      continue;
    }
    // Standing or sliding without turning: no rotation to take apart.
    const btVector3 v = (now.getOrigin() - was.getOrigin()) / timeStep;
    body->setLinearVelocity(v);
    body->setAngularVelocity(kZero);
    body->setInterpolationLinearVelocity(v);
    body->setInterpolationAngularVelocity(kZero);
    body->setInterpolationWorldTransform(now);
  }
}

// --- continuous collision -------------------------------------------------------------------

bool DynamicsWorld::Predict(btRigidBody& body, size_t index, btScalar timeStep,
                            btTransform& predicted) const {
  body.setHitFraction(1);
  if (!body.isActive() || body.isStaticOrKinematicObject()) return false;
  // The integration is a function of the placement and the two velocities alone: unchanged since
  // the unconstrained motion (no contact acted on the body), it ends where that motion did.
  if (index < starts_.size()) {
    const MotionStart& s = starts_[index];
    if (s.valid && std::memcmp(&s.transform, &body.getWorldTransform(), sizeof(btTransform)) == 0 &&
        std::memcmp(&s.linear, &body.getLinearVelocity(), sizeof(btVector3)) == 0 &&
        std::memcmp(&s.angular, &body.getAngularVelocity(), sizeof(btVector3)) == 0) {
      predicted = body.getInterpolationWorldTransform();
      return true;
    }
  }
  body.predictIntegratedTransform(timeStep, predicted);
  return true;
}

bool DynamicsWorld::Predicted(btRigidBody& body, btTransform& predicted) {
  body.setHitFraction(1);
  if (!body.isActive() || body.isStaticOrKinematicObject()) return false;
  // Bullet's unconstrained motion, run just before, left the prediction there.
  predicted = body.getInterpolationWorldTransform();
  return true;
}

bool DynamicsWorld::Covers(const btRigidBody& body, const btTransform& predicted) {
  const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
  const btScalar r = body.getCcdSweptSphereRadius();
  const btVector3 reach(r, r, r);
  btVector3 lo = body.getWorldTransform().getOrigin(), hi = lo;
  lo.setMin(predicted.getOrigin());
  hi.setMax(predicted.getOrigin());
  lo -= reach;
  hi += reach;
  for (int k = 0; k < 3; ++k)
    if (lo[k] < proxy->m_aabbMin[k] || hi[k] > proxy->m_aabbMax[k]) return false;
  return true;
}

bool DynamicsWorld::NeedsSweep(const btRigidBody& body, const btTransform& predicted) const {
  const btScalar threshold = body.getCcdSquareMotionThreshold();
  const btScalar motion = (predicted.getOrigin() - body.getWorldTransform().getOrigin()).length2();
  return getDispatchInfo().m_useContinuous && threshold != 0 && threshold < motion &&
         body.getCollisionShape()->isConvex();
}

void DynamicsWorld::SweepTo(btRigidBody& body, const btTransform& predicted, Sweep& s,
                            bool sameCandidates) const {
  s.from = body.getWorldTransform().getOrigin();
  s.to = predicted.getOrigin();
  SweepCallback cb(&body, s.from, s.to, m_broadphasePairCache->getOverlappingPairCache(),
                   m_dispatcher1, getDispatchInfo().m_allowedCcdPenetration);
  cb.m_collisionFilterGroup = body.getBroadphaseProxy()->m_collisionFilterGroup;
  cb.m_collisionFilterMask = body.getBroadphaseProxy()->m_collisionFilterMask;
  // A sphere a little thinner than the body, moved without turning.
  btSphereShape sphere(body.getCcdSweptSphereRadius());
  btTransform end = predicted;
  end.setBasis(body.getWorldTransform().getBasis());
  if (sameCandidates) {
    for (btCollisionObject* object : s.candidates)
      if (cb.needsCollision(object->getBroadphaseHandle()))
        SweepAgainst(sphere, body.getWorldTransform(), end, object, cb,
                     predictivePass_ || object->isStaticOrKinematicObject());
  } else {
    s.candidates.clear();
    SweepVisitor visitor(sphere, body.getWorldTransform(), end, cb, s.candidates, predictivePass_);
    const btVector3 reach(sphere.getRadius(), sphere.getRadius(), sphere.getRadius());
    m_broadphasePairCache->rayTest(s.from, s.to, visitor, -reach, reach);
  }
  s.fraction = 1;
  s.hit = nullptr;
  if (cb.hasHit() && cb.m_closestHitFraction < 1) {
    s.fraction = cb.m_closestHitFraction;
    s.hit = cb.m_hitCollisionObject;
    s.normal = cb.m_hitNormalWorld;
  }
}

void DynamicsWorld::createPredictiveContacts(btScalar /*timeStep*/) {
  releasePredictiveContacts();
  // Every box where its object is now, for these sweeps and the collision pass after them.
  updateAabbs();
  aabbsCurrent_ = true;
  sweeps_.resize(static_cast<size_t>(m_nonStaticRigidBodies.size()));
  sweepOf_.assign(static_cast<size_t>(m_collisionObjects.size()), -1);
  predictivePass_ = true;
  bool any = false;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    Sweep& s = sweeps_[static_cast<size_t>(i)];
    s.wanted = Predicted(*body, s.predicted) && NeedsSweep(*body, s.predicted);
    if (!s.wanted) continue;
    s.candidates.clear();
    // The broadphase box of a body covers where it is and where it is heading, so the objects
    // its path can meet are among the pairs the broadphase has for it; else it is asked anew.
    s.fromPairs = Covers(*body, s.predicted);
    if (s.fromPairs) sweepOf_[static_cast<size_t>(body->getWorldArrayIndex())] = i;
    any = true;
  }
  if (!any) return;
  btBroadphasePairArray& pairs =
      m_broadphasePairCache->getOverlappingPairCache()->getOverlappingPairArray();
  for (int p = 0; p < pairs.size(); ++p) {
    auto* a = static_cast<btCollisionObject*>(pairs[p].m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pairs[p].m_pProxy1->m_clientObject);
    const int sa = sweepOf_[static_cast<size_t>(a->getWorldArrayIndex())];
    const int sb = sweepOf_[static_cast<size_t>(b->getWorldArrayIndex())];
    if (sa >= 0) sweeps_[static_cast<size_t>(sa)].candidates.push_back(b);
    if (sb >= 0) sweeps_[static_cast<size_t>(sb)].candidates.push_back(a);
  }
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    Sweep& s = sweeps_[static_cast<size_t>(i)];
    if (!s.wanted) continue;
    SweepTo(*body, s.predicted, s, s.fromPairs);
    if (!s.hit) continue;
    // A contact point ahead of the body, at the distance it has left to the surface it will hit:
    // the solver keeps it from passing through in this step.
    const btVector3 travel = (s.to - s.from) * s.fraction;
    const btScalar distance = travel.dot(-s.normal);
    btPersistentManifold* manifold = m_dispatcher1->getNewManifold(body, s.hit);
    m_predictiveManifolds.push_back(manifold);
    const btVector3 worldOnB = s.from + travel;
    const btVector3 localOnB = s.hit->getWorldTransform().inverse() * worldOnB;
    btManifoldPoint point(btVector3(0, 0, 0), localOnB, s.normal, distance);
    btManifoldPoint& pt = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
    pt.m_combinedRestitution = 0;
    pt.m_combinedFriction = gCalculateCombinedFrictionCallback(body, s.hit);
    pt.m_positionWorldOnA = s.from;
    pt.m_positionWorldOnB = worldOnB;
  }
}

bool DynamicsWorld::LeafCovers(const btRigidBody& body, const btTransform& predicted) {
  const btDbvtVolume& volume =
      static_cast<const btDbvtProxy*>(body.getBroadphaseHandle())->leaf->volume;
  // A little beyond the sphere's reach: an object the broadphase's ray test would meet then
  // overlaps the body's volume, whatever the rounding.
  const btScalar r = body.getCcdSweptSphereRadius() + btScalar(1e-3);
  const btVector3 reach(r, r, r);
  btVector3 lo = body.getWorldTransform().getOrigin(), hi = lo;
  lo.setMin(predicted.getOrigin());
  hi.setMax(predicted.getOrigin());
  lo -= reach;
  hi += reach;
  for (int k = 0; k < 3; ++k)
    if (lo[k] < volume.Mins()[k] || hi[k] > volume.Maxs()[k]) return false;
  return true;
}

void DynamicsWorld::RankLeaves() {
  // The order in which the broadphase's ray test visits its leaves: the moving set, then the
  // resting one, each depth first with the second child before the first.
  auto* broadphase = static_cast<btDbvtBroadphase*>(m_broadphasePairCache);
  rank_.assign(static_cast<size_t>(m_collisionObjects.size()), 0);
  uint32_t next = 0;
  for (const btDbvt& set : broadphase->m_sets) {
    if (!set.m_root) continue;
    stack_.assign(1, set.m_root);
    while (!stack_.empty()) {
      const btDbvtNode* node = stack_.back();
      stack_.pop_back();
      if (node->isinternal()) {
        stack_.push_back(node->childs[0]);
        stack_.push_back(node->childs[1]);
        continue;
      }
      auto* object = static_cast<btCollisionObject*>(
          static_cast<btBroadphaseProxy*>(node->data)->m_clientObject);
      rank_[static_cast<size_t>(object->getWorldArrayIndex())] = next++;
    }
  }
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  const size_t bodies = static_cast<size_t>(m_nonStaticRigidBodies.size());
  moves_.resize(bodies);
  // The solver has moved dynamic bodies out of one another (split impulse) since their bounding
  // boxes were refreshed; static and kinematic objects are where their boxes are.
  predictivePass_ = false;
  bool anyFromPairs = false;
  for (size_t i = 0; i < bodies; ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[static_cast<int>(i)];
    Move& m = moves_[i];
    m.moves = Predict(*body, i, timeStep, m.predicted);
    m.sweep = m.moves && NeedsSweep(*body, m.predicted);
    // The bounding boxes have not changed since the predictive pass: a sweep along the same
    // path meets the same objects, so only their tests are run again (others have moved).
    const Sweep* earlier = i < sweeps_.size() && sweeps_[i].wanted ? &sweeps_[i] : nullptr;
    m.samePath = m.sweep && earlier && earlier->from == body->getWorldTransform().getOrigin() &&
                 earlier->to == m.predicted.getOrigin();
    // A new path inside the body's broadphase volume meets only objects paired with it: those
    // the broadphase's ray test would visit are taken from the pairs, in the order it visits.
    m.fromPairs = m.sweep && !m.samePath && LeafCovers(*body, m.predicted);
    anyFromPairs = anyFromPairs || m.fromPairs;
  }
  if (anyFromPairs) {
    RankLeaves();
    sweepOf_.assign(static_cast<size_t>(m_collisionObjects.size()), -1);
    for (size_t i = 0; i < bodies; ++i)
      if (moves_[i].fromPairs) {
        moves_[i].partners.clear();
        sweepOf_[static_cast<size_t>(
            m_nonStaticRigidBodies[static_cast<int>(i)]->getWorldArrayIndex())] =
            static_cast<int>(i);
      }
    btBroadphasePairArray& pairs =
        m_broadphasePairCache->getOverlappingPairCache()->getOverlappingPairArray();
    for (int p = 0; p < pairs.size(); ++p) {
      auto* a = static_cast<btCollisionObject*>(pairs[p].m_pProxy0->m_clientObject);
      auto* b = static_cast<btCollisionObject*>(pairs[p].m_pProxy1->m_clientObject);
      const int sa = sweepOf_[static_cast<size_t>(a->getWorldArrayIndex())];
      const int sb = sweepOf_[static_cast<size_t>(b->getWorldArrayIndex())];
      if (sa >= 0) moves_[static_cast<size_t>(sa)].partners.push_back(b);
      if (sb >= 0) moves_[static_cast<size_t>(sb)].partners.push_back(a);
    }
  }
  for (size_t i = 0; i < bodies; ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[static_cast<int>(i)];
    Move& m = moves_[i];
    if (!m.moves) continue;
    if (m.sweep) {
      Sweep& s = m.samePath ? sweeps_[i] : scratch_;
      if (m.fromPairs) {
        const RaySlab slab(body->getWorldTransform().getOrigin(), m.predicted.getOrigin());
        const btScalar r = body->getCcdSweptSphereRadius();
        const btVector3 reach(r, r, r);
        s.candidates.clear();
        for (btCollisionObject* o : m.partners)
          if (slab.Meets(static_cast<const btDbvtProxy*>(o->getBroadphaseHandle())->leaf->volume,
                         reach))
            s.candidates.push_back(o);
        std::sort(s.candidates.begin(), s.candidates.end(),
                  [this](const btCollisionObject* x, const btCollisionObject* y) {
                    return rank_[static_cast<size_t>(x->getWorldArrayIndex())] <
                           rank_[static_cast<size_t>(y->getWorldArrayIndex())];
                  });
      }
      SweepTo(*body, m.predicted, s, m.samePath || m.fromPairs);
      if (s.hit) {
        // Stop at the first hit: the next step's contacts take over from there.
        body->setHitFraction(s.fraction);
        body->predictIntegratedTransform(timeStep * s.fraction, m.predicted);
        body->setHitFraction(0);
      }
    }
    body->proceedToTransform(m.predicted);
  }
}

}  // namespace engine::detail
