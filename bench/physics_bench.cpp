// One fixed physics step of a busy arena (PhysicsArena.h): 1,000 flat-flying balls and 200
// kinematic boxes stepping from side to side, half a unit in 0.2 s, then a pause of 0.8 s, so
// that a fifth of them move at any time.
//
// The same scene is run through the engine (components, contact callbacks, placement sync) and
// written directly against Bullet; the program reports both step times and their ratio, and
// fails when the engine's step is over 2 ms or over 0.9 times the raw step. It also prints a
// digest of where each version's balls are after a fixed number of steps; the engine's is pinned
// in tests/platform/physics/PinnedDigestsTest.cpp.

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_set>
#include <vector>

#include "BenchSupport.h"
#include "PhysicsArena.h"

namespace {

using namespace bench::arena;

// --- the raw Bullet version -----------------------------------------------------------------

btVector3 Bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

// The arena on bare Bullet. Bullet moves the balls and finds contacts, but a ball's heading is
// kept here: Step sets the velocity from it, and new contacts change it through Reflect. User
// indices tell bodies apart: a ball carries its place in balls_, everything else -1.
class RawArena {
 public:
  RawArena() {
    // Bullet set up as the engine sets it up: the exact sphere-box test, predictive bounding
    // boxes in the broadphase, 6 solver passes, no gyroscopic term for spheres.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    sphereBox_ = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    boxSphere_ = std::make_unique<btSphereBoxCollisionAlgorithm::CreateFunc>();
    // The algorithm expects the sphere first; this flag makes it exchange the two bodies when a
    // pair arrives as box and sphere.
    boxSphere_->m_swapped = true;
    // The dispatcher stores only the pointers, so the create functions are members and must
    // outlive its use of them.
    dispatcher_->registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                             sphereBox_.get());
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                             boxSphere_.get());
    auto dbvt = std::make_unique<btDbvtBroadphase>();
    // Set before the move into broadphase_, whose base type has no such member. A moving body's
    // box is stretched along its motion by half its half extents, so its tree leaf needs updating
    // less often.
    dbvt->m_prediction = 0.5f;
    broadphase_ = std::move(dbvt);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->setGravity({0, -9.81f, 0});
    world_->getSolverInfo().m_numIterations = 6;
    Layout l = MakeLayout();
    // The floor is 1 thick and centred at -0.5, so its top lies at y = 0. The walls are also 1
    // thick and centred half a unit outside, which puts their inner faces exactly at kHalfArena.
    floor_ = Static({0, -0.5f, 0}, {2 * kHalfArena, 1, 2 * kHalfArena});
    Static({kHalfArena + 0.5f, 1, 0}, {1, 2, 2 * kHalfArena});
    Static({-kHalfArena - 0.5f, 1, 0}, {1, 2, 2 * kHalfArena});
    Static({0, 1, kHalfArena + 0.5f}, {2 * kHalfArena, 2, 1});
    Static({0, 1, -kHalfArena - 0.5f}, {2 * kHalfArena, 2, 1});
    boxShape_ = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    for (int i = 0; i < kBoxes; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, boxShape_.get());
      auto body = std::make_unique<btRigidBody>(info);
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      // Bullet derives a kinematic body's velocity from its change of place only while the body is
      // awake, so the boxes must not fall asleep during their pauses.
      body->setActivationState(DISABLE_DEACTIVATION);
      body->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), Bt(l.boxPositions[static_cast<size_t>(i)])));
      // The velocity is taken from the difference between these two transforms. Without this line
      // the first step would see a jump from the origin to the box's home.
      body->setInterpolationWorldTransform(body->getWorldTransform());
      body->setUserIndex(-1);
      // Added without explicit filters, a kinematic body goes into Bullet's static group, so the
      // boxes are not tested against each other, the floor or the walls, only against balls.
      world_->addRigidBody(body.get());
      boxes_.push_back(std::move(body));
    }
    boxHomes_ = l.boxPositions;
    ballShape_ = std::make_unique<btSphereShape>(kBallRadius);
    btVector3 inertia;
    ballShape_->calculateLocalInertia(1, inertia);
    for (size_t i = 0; i < l.ballPositions.size(); ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, ballShape_.get(), inertia);
      info.m_friction = 0;
      auto body = std::make_unique<btRigidBody>(info);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(l.ballPositions[i])));
      body->setInterpolationWorldTransform(body->getWorldTransform());
      body->setActivationState(DISABLE_DEACTIVATION);
      // No movement along y: contacts cannot lift a ball or press it down, and it stays at its
      // starting height.
      body->setLinearFactor({1, 0, 1});
      // When a ball would travel further than its radius in one step, Bullet sweeps a slightly
      // smaller sphere along the path, so that the ball does not jump past an obstacle.
      body->setCcdMotionThreshold(kBallRadius);
      body->setCcdSweptSphereRadius(kBallRadius * 0.9f);
      body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);  // a sphere
      body->setUserIndex(static_cast<int>(i));
      world_->addRigidBody(body.get());
      // Must follow addRigidBody, which gives the body the world's gravity and would overwrite a
      // zero set earlier.
      body->setGravity({0, 0, 0});
      balls_.push_back({std::move(body), l.ballDirections[i], {}, 0});
    }
    // Comes last, when all bodies are in the world, since Step works on the complete arena.
    for (int i = 0; i < kWarmUpSteps; ++i) Step();
  }
  // The vectors of bodies are declared after world_ and so are destroyed before it. Taking the
  // bodies out first keeps the world's own destructor from reaching freed objects.
  ~RawArena() {
    for (auto& b : balls_) world_->removeRigidBody(b.body.get());
    for (auto& b : boxes_) world_->removeRigidBody(b.get());
    for (auto& s : statics_) world_->removeCollisionObject(s.get());
  }

  // Advances the arena by one step: turn the balls by the contacts of the step before, move the
  // boxes, let Bullet simulate, then gather the new contacts. A contact therefore changes a ball's
  // heading one step after it is found.
  void Step() {
    for (Ball& b : balls_) {
      if (b.count) {
        b.direction = Reflect(b.direction, b.sum);
        b.sum = {};
        b.count = 0;
      }
      // Overwrites whatever the solver did to the velocity in the last step, so speed stays
      // constant and only direction steers the ball.
      b.body->setLinearVelocity(Bt(b.direction * kBallSpeed));
    }
    ++step_;
    for (size_t i = 0; i < boxes_.size(); ++i) {
      float offset = BoxOffset(static_cast<int>(i), step_);
      // With a fifth of the boxes moving at a time, about 160 of the 200 are skipped here.
      if (offset == BoxOffset(static_cast<int>(i), step_ - 1)) continue;  // resting
      Vec3 p = boxHomes_[i] + Vec3{offset, 0, 0};
      boxes_[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(p)));
    }
    // Zero substeps makes Bullet take exactly one step of kDt, without its time accumulator or
    // interpolation.
    world_->stepSimulation(kDt, 0, kDt);
    // Pairs that touch now and did not before turn the balls in them.
    touching_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int m = 0; m < n; ++m) {
      btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
      const btCollisionObject* a = manifold->getBody0();
      const btCollisionObject* b = manifold->getBody1();
      // A manifold can exist for a pair that is merely near, with points at a positive distance.
      // The pair counts as touching only if some point has a distance of zero or less.
      bool touches = false;
      for (int p = 0; p < manifold->getNumContacts(); ++p)
        touches = touches || manifold->getContactPoint(p).getDistance() <= 0;
      if (!touches) continue;
      uint64_t key = Key(a, b);
      touching_.insert(key);
      // A pair that stays in contact turns its balls once, at the first touch. It is still
      // recorded in touching_ above, or it would count as new in the next step.
      if (previous_.count(key)) continue;
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        const btManifoldPoint& pt = manifold->getContactPoint(p);
        if (pt.getDistance() > 0) continue;
        Vec3 normal = FromBt(pt.m_normalWorldOnB);  // from b towards a
        // Both sides are offered the contact, each with the normal pointing towards itself, so two
        // colliding balls both turn. Gather drops the side that is not a ball.
        Gather(a, b, normal);
        Gather(b, a, -normal);
      }
    }
    // This step's pairs become the ones to compare with next time; the old set is cleared at the
    // next step.
    previous_.swap(touching_);
  }
  // Pairs touching after the latest step, with any floor contacts included: Gather ignores the
  // floor, but the set does not.
  size_t Touching() const { return previous_.size(); }
  // Mixes positions and headings in the order of balls_, so the result depends on that order as
  // well as on the values.
  uint32_t Digest() const {
    bench::Fnv d;
    for (const Ball& b : balls_)
      d.Mix(FromBt(b.body->getWorldTransform().getOrigin())), d.Mix(b.direction);
    return d.Value();
  }

 private:
  // sum and count collect the normals of new contacts until the next Step uses and clears them.
  // Two points with normal (1, 0, 0) give a sum of (2, 0, 0) and a count of 2.
  struct Ball {
    std::unique_ptr<btRigidBody> body;
    Vec3 direction;
    Vec3 sum;
    int count;
  };
  void Gather(const btCollisionObject* self, const btCollisionObject* other, Vec3 normal) {
    int i = self->getUserIndex();
    // Floor contacts must not steer a ball that flies flat, so they are left out along with bodies
    // that are not balls.
    if (i < 0 || other == floor_) return;
    balls_[static_cast<size_t>(i)].sum += normal;
    ++balls_[static_cast<size_t>(i)].count;
  }
  // The same key for a pair in either order: indices 3 and 7 give 3 << 32 | 7 both ways. World
  // indices can change when an object is removed, so keys compare across steps only because the
  // set of bodies stays fixed after construction.
  static uint64_t Key(const btCollisionObject* a, const btCollisionObject* b) {
    auto ia = static_cast<uint64_t>(a->getWorldArrayIndex());
    auto ib = static_cast<uint64_t>(b->getWorldArrayIndex());
    return ia < ib ? (ia << 32 | ib) : (ib << 32 | ia);
  }
  // Takes the full edge lengths, which are halved because btBoxShape wants half extents. The
  // returned pointer stays valid as statics_ grows, since the vector moves only the owning
  // pointers.
  btCollisionObject* Static(Vec3 at, Vec3 size) {
    auto shape = std::make_unique<btBoxShape>(Bt(size * 0.5f));
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(shape.get());
    obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
    obj->setUserIndex(-1);
    world_->addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    shapes_.push_back(std::move(shape));
    statics_.push_back(std::move(obj));
    return statics_.back().get();
  }

  // Members are destroyed in reverse order, so the world goes before the solver, broadphase,
  // dispatcher and configuration it points to. Keep this order when adding members.
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btSphereBoxCollisionAlgorithm::CreateFunc> sphereBox_, boxSphere_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::unique_ptr<btBoxShape> boxShape_;
  std::unique_ptr<btSphereShape> ballShape_;
  std::vector<std::unique_ptr<btRigidBody>> boxes_;
  std::vector<Vec3> boxHomes_;
  std::vector<Ball> balls_;
  const btCollisionObject* floor_ = nullptr;
  std::unordered_set<uint64_t> touching_, previous_;
  int step_ = 0;
};

// --- digests ---------------------------------------------------------------------------------

// The steps of a digest run, apart so that a profiler can count them alone
// (valgrind --tool=callgrind --toggle-collect='*StepEngine*').
[[gnu::noinline]] void StepEngine(EngineArena& arena, int steps) {
  for (int i = 0; i < steps; ++i) arena.Step();
}
[[gnu::noinline]] void StepRaw(RawArena& arena, int steps) {
  for (int i = 0; i < steps; ++i) arena.Step();
}

// Uses fresh arenas, because the benchmarks' own have run for a number of iterations that varies
// with the machine. The two digests are printed, not compared with each other.
void PrintDigests() {
  EngineArena engineArena(bench::RunFolder());
  StepEngine(engineArena, kDigestSteps);
  std::printf("digest engine: %08x\n", engineArena.Digest());
  RawArena rawArena;
  StepRaw(rawArena, kDigestSteps);
  std::printf("digest raw Bullet: %08x\n", rawArena.Digest());
}

// --- benchmarks -----------------------------------------------------------------------------

void BM_EngineStep(benchmark::State& state) {
  // Built outside the timed loop, so that setting up the arena is not measured.
  EngineArena arena(bench::RunFolder());
  for (auto _ : state) arena.Step();
  state.counters["touching_pairs"] = static_cast<double>(arena.Touching());
}
// Five repetitions reported as aggregates supply the median that VerdictReporter looks for;
// without repetitions there would be none and main would give no verdict.
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_RawBulletStep(benchmark::State& state) {
  RawArena arena;
  for (auto _ : state) arena.Step();
  state.counters["touching_pairs"] = static_cast<double>(arena.Touching());
}
BENCHMARK(BM_RawBulletStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// Keeps the medians of the two benchmarks for the verdict.
class VerdictReporter : public benchmark::ConsoleReporter {
 public:
  VerdictReporter() : ConsoleReporter(OO_Tabular) {}  // plain text: the verdict follows it
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.aggregate_name == "median") {
        double ms = r.GetAdjustedCPUTime();  // in the benchmark's unit, milliseconds
        // Matched by prefix, since the reported name carries suffixes for the repetitions and the
        // aggregate.
        if (r.benchmark_name().find("BM_EngineStep") == 0) engineMs = ms;
        if (r.benchmark_name().find("BM_RawBulletStep") == 0) rawMs = ms;
      }
    ConsoleReporter::ReportRuns(runs);
  }
  // Zero means that no median has arrived, which main takes as a filtered run.
  double engineMs = 0, rawMs = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  VerdictReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintDigests();
  if (reporter.engineMs <= 0 || reporter.rawMs <= 0) return 0;  // a filtered run: no verdict
  // Both limits must hold: 1.7 ms against a raw 2.0 ms is a ratio of 0.85 and passes, while 1.9 ms
  // against 2.0 ms is under 2 ms but fails at 0.95.
  const double ratio = reporter.engineMs / reporter.rawMs;
  const bool fast = reporter.engineMs <= 2.0, close = ratio <= 0.9;
  std::printf("engine step %.3f ms (limit 2 ms), raw Bullet step %.3f ms, ratio %.3f (limit 0.9)\n",
              reporter.engineMs, reporter.rawMs, ratio);
  std::printf("%s\n", fast && close ? "PASS" : "FAIL");
  return fast && close ? 0 : 1;
}
