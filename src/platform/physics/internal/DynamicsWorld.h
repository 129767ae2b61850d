#pragma once
// Internal: Bullet's discrete dynamics world with the bookkeeping of a busy level made cheaper.
//
// A level has hundreds of kinematic enemies that stand still most of the time, static floors and
// walls that never move, and a few fast balls swept for continuous collision. Stock Bullet
// refreshes every bounding box each step, derives every kinematic body's velocity from its two
// last placements each step, and sweeps each fast ball twice per step (once for its predictive
// contacts, once to clamp its motion). This world:
// - refreshes the bounding box of a static or kinematic object only when the engine placed it
//   for this step or its shape changed (dynamic bodies: every step, as Bullet does);
// - gives a kinematic body that has not turned since the last step its velocity directly (zero
//   when it stands), without taking apart the rotation between its two placements;
// - refreshes the bounding boxes before the predictive-contact sweeps rather than after them, so
//   that both sweeps of a step see every object where it is; the first sweep takes its
//   candidates from the broadphase's pairs when the ball's box covers its path, and when the
//   solver left the path unchanged the second sweep tests again only those candidates; a path
//   the solver changed that stays inside the ball's broadphase volume takes its candidates from
//   the ball's pairs too, tested in the order in which the broadphase's ray test would meet them;
// - sweeps spheres against boxes, spheres and capsules in closed form (SphereSweep.h);
// - damps with factors worked out once per damping and step length rather than a power per body
//   and step, and integrates a body whose placement and velocities the solver left untouched to
//   the placement its unconstrained motion already reached.
// Results are Bullet's own otherwise: the same sweep, the same predictive contact points, the
// same clamping of the motion.

#include <LinearMath/btPoolAllocator.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::detail {

/// Bullet's dispatcher, knowing the number of the step it works on (for the near callback).
///
/// Past the configuration's pools of contact manifolds and pair algorithms Bullet takes each one
/// from the heap and gives it back when the pair parts: a crowd of balls, making and breaking
/// thousands of pairs a second, spends its time in the allocator and scatters the records over
/// the heap. Here the pools grow instead, a block at a time as a level needs them, and a freed
/// record goes back to its block, ready for the next pair. Bullet's own code still makes,
/// files and releases every record.
class StepDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  /// The next step to run; objects moved before it carry it in PhysObject::movedAt.
  uint64_t step = 1;

  btPersistentManifold* getNewManifold(const btCollisionObject* b0,
                                       const btCollisionObject* b1) override;
  void releaseManifold(btPersistentManifold* manifold) override;
  void* allocateCollisionAlgorithm(int size) override;
  void freeCollisionAlgorithm(void* ptr) override;

 private:
  /// The blocks added to one of the configuration's pools, oldest first.
  struct MorePools {
    std::vector<std::unique_ptr<btPoolAllocator>> blocks;
    /// `first` while it has room, else the first added block with room (a new one if none).
    btPoolAllocator* WithRoom(btPoolAllocator* first);
    /// The added block holding `ptr`; `first` when none does.
    btPoolAllocator* Owner(btPoolAllocator* first, void* ptr) const;
  };
  MorePools manifolds_, algorithms_;
};

/// Bullet's sequential impulse solver, given only the contacts that can change a velocity: a ball
/// rolling on the floor with its height locked and no friction has a floor contact (its events
/// need it) that no impulse could act on.
class ContactSolver : public btSequentialImpulseConstraintSolver {
 public:
  btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                      int numManifolds, btTypedConstraint** constraints, int numConstraints,
                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                      btDispatcher* dispatcher) override;

  /// False when no impulse at any point of the manifold can move either body: each body is
  /// fixed, or locked along every contact normal with no turn about the point, and the contact
  /// has no friction.
  static bool CanAct(const btPersistentManifold& m);

 private:
  btAlignedObjectArray<btPersistentManifold*> acting_;
};

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(StepDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                btConstraintSolver* solver, btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {}

  /// Refreshes the bounding boxes that can have changed (see above). Objects whose user pointer
  /// is a PhysObject keep there what their box was computed for.
  void updateAabbs() override;
  void performDiscreteCollisionDetection() override;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
  void saveKinematicState(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;

 private:
  /// One continuous-collision sweep of a body towards its predicted placement.
  struct Sweep {
    bool wanted = false;     // swept in this step's predictive pass: it moves far enough
    bool fromPairs = false;  // its candidates come from the broadphase's pairs
    btTransform predicted;   // where it heads, unhindered
    btVector3 from, to;
    float fraction = 1;  // of the motion, to the first hit; 1 without a hit
    const btCollisionObject* hit = nullptr;
    btVector3 normal;
    /// The objects along the path that can stop the body, as the broadphase found them.
    std::vector<btCollisionObject*> candidates;
  };
  /// The placement the moving body `index` (in m_nonStaticRigidBodies) reaches at the end of
  /// the step, unhindered; false for bodies that do not move themselves (static, kinematic,
  /// asleep).
  bool Predict(btRigidBody& body, size_t index, btScalar timeStep, btTransform& predicted) const;
  /// The same for the predictive pass, taken from what Bullet's unconstrained motion computed
  /// at the start of the step (velocities have not changed since).
  static bool Predicted(btRigidBody& body, btTransform& predicted);
  /// True when the body's broadphase box holds its whole path to `predicted`.
  static bool Covers(const btRigidBody& body, const btTransform& predicted);
  /// True when Bullet would sweep this body for a motion to `predicted`.
  bool NeedsSweep(const btRigidBody& body, const btTransform& predicted) const;
  /// Sweeps `body` to `predicted` into `s`; against `s.candidates` only when `sameCandidates`,
  /// otherwise through the broadphase (listing the candidates anew).
  void SweepTo(btRigidBody& body, const btTransform& predicted, Sweep& s,
               bool sameCandidates) const;

  /// Where a body goes in the integration pass, and how its sweep finds its candidates.
  struct Move {
    btTransform predicted;
    bool moves = false;      // a moving body: it is integrated
    bool sweep = false;      // swept along its path
    bool samePath = false;   // the predictive pass's path: its candidates are tested again
    bool fromPairs = false;  // a new path within the body's broadphase volume
    std::vector<btCollisionObject*> partners;  // the body's broadphase pairs, when fromPairs
  };
  /// True when the body's broadphase volume holds its whole path to `predicted`, with its
  /// swept sphere.
  static bool LeafCovers(const btRigidBody& body, const btTransform& predicted);
  /// Numbers every broadphase leaf in the order the broadphase's ray test visits them.
  void RankLeaves();

  /// Bullet's damping factor, (1 - damping) to the power of the step, for the last damping and
  /// step length it was worked out for.
  struct DampingFactor {
    btScalar damping = 0, timeStep = 0, factor = 1;
    btScalar For(btScalar d, btScalar dt);
  };
  /// What a body's unconstrained motion started from: the same placement and velocities at the
  /// integration pass give the same end placement, the body's interpolation transform.
  struct MotionStart {
    bool valid = false;
    btTransform transform;
    btVector3 linear, angular;
  };

  DampingFactor linearDamping_, angularDamping_;
  std::vector<MotionStart> starts_;  // by index in m_nonStaticRigidBodies
  std::vector<Sweep> sweeps_;        // by index in m_nonStaticRigidBodies, for the current step
  std::vector<Move> moves_;          // by index in m_nonStaticRigidBodies
  std::vector<uint32_t> rank_;       // by world array index: the ray test's visiting order
  std::vector<const btDbvtNode*> stack_;
  /// True from the bounding box refresh to the solver: every object stands where its broadphase
  /// box was computed. Afterwards only static and kinematic ones do.
  bool predictivePass_ = false;
  Sweep scratch_;              // a second sweep along another path
  std::vector<int> sweepOf_;   // by world array index: the sweep of that object, or -1
  bool aabbsCurrent_ = false;  // refreshed by the predictive pass of the step under way
};

}  // namespace engine::detail
