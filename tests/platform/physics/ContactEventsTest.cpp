// Contact events: landing, begin / persist / end, normals, pairs without dynamic bodies,
// colliders on child entities, destruction in mid-contact and fast balls against thin walls.

#include <cmath>
#include <ostream>

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsTestScene.h"

namespace {

using engine::Vec3;
using physics_test::LoggedEvent;
using physics_test::PhysicsScene;

// Turns gravity off and freezes y on the first floor contact, as a landing ball does.
class Lander : public engine::Component {
 public:
  void OnContactBegin(const engine::Collision& c) override {
    if (!c.other || c.other->Name() != "Floor") return;
    auto* rb = GetEntity().GetComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(engine::kFreezePositionY);
    landedFrame = GetEngine().FrameCount();
  }
  uint64_t landedFrame = 0;
};

// Flies at a constant speed and reflects its direction about the mean normal of the contacts
// that began since the last step, rewriting its velocity every step (as the game's balls do).
class Reflector : public engine::Component {
 public:
  Vec3 direction{1, 0, 0};
  float speed = 10;
  void OnFixedUpdate() override {
    if (count) {
      Vec3 n = Vec3{sum.x, 0, sum.z}.Normalized();
      direction = Vec3::Reflect(direction, n).Normalized();
      sum = {};
      count = 0;
    }
    GetEntity().GetComponent<engine::Rigidbody>()->SetVelocity(direction * speed);
  }
  void OnContactBegin(const engine::Collision& c) override {
    for (const engine::ContactPoint& p : c.contacts) {
      sum += p.normal;
      ++count;
    }
  }
  Vec3 sum;
  int count = 0;
};

// Destroys or switches off the other entity when a contact begins (a catch zone).
class Remover : public engine::Component {
 public:
  bool deactivate = false;
  void OnContactBegin(const engine::Collision& c) override {
    if (!c.other) return;
    if (deactivate)
      c.other->SetActive(false);
    else
      GetScene().Destroy(c.other);
  }
};

void ExpectNear(Vec3 a, Vec3 b, float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Frames in which a receiver got a callback of `kind` from `other`.
std::vector<uint64_t> Frames(const std::vector<LoggedEvent>& events, const std::string& kind) {
  std::vector<uint64_t> out;
  for (const LoggedEvent& e : events)
    if (e.kind == kind) out.push_back(e.frame);
  return out;
}

TEST_F(PhysicsScene, DroppedSphereLandsAndStaysWithGravityOffAndYFrozen) {
  StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
  engine::Entity* ball = Make("Ball", {0, 3, 0});
  auto* rb = ball->AddComponent<engine::Rigidbody>();
  ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  auto* lander = ball->AddComponent<Lander>();
  Watch(ball);
  rb->SetVelocity({2, 0, 0});  // slides on along the floor once it has landed

  Step(100);
  ASSERT_GT(lander->landedFrame, 0u) << "the ball never touched the floor";
  float yAtLanding = ball->Position().y;
  // Frozen where the landing step left it: touching the floor, sunk in by at most one step's
  // fall at the landing speed.
  const float landingSpeed = std::sqrt(2 * 9.81f * 2.5f);
  EXPECT_GT(yAtLanding, 0.5f - landingSpeed * engine::Engine::kFixedDeltaTime);
  EXPECT_LE(yAtLanding, 0.5f + 1e-4f);
  float xBefore = ball->Position().x;
  Step(50);
  EXPECT_EQ(ball->Position().y, yAtLanding) << "y is frozen exactly";
  EXPECT_EQ(rb->Velocity().y, 0.f);
  EXPECT_GT(ball->Position().x, xBefore) << "x and z stay free";
  EXPECT_TRUE(EventsOf("Ball", "end").empty()) << "the landed ball keeps touching the floor";
  EXPECT_EQ(EventsOf("Ball", "begin").size(), 1u);
}

TEST_F(PhysicsScene, WallCornerReportsBothContactsInOneStepWithNormalsOutOfTheWalls) {
  // Faces at x = 5 and z = 5; the ball reaches both at once.
  engine::Entity* wallX = StaticBox("WallX", {5.5f, 0, 0}, {1, 2, 12});
  engine::Entity* wallZ = StaticBox("WallZ", {0, 0, 5.5f}, {12, 2, 1});
  Watch(wallX);
  Watch(wallZ);
  engine::Entity* ball = Ball("Ball", {2.55f, 0, 2.55f}, 0.5f, {5, 0, 5});
  Watch(ball);
  Step(30);

  std::vector<LoggedEvent> begins = EventsOf("Ball", "begin");
  ASSERT_EQ(begins.size(), 2u);
  EXPECT_EQ(begins[0].frame, begins[1].frame) << "both contacts begin in the same step";
  for (const LoggedEvent& b : begins) {
    ASSERT_FALSE(b.contacts.empty());
    Vec3 expected = b.other == "WallX" ? Vec3{-1, 0, 0} : Vec3{0, 0, -1};
    for (const engine::ContactPoint& p : b.contacts) {
      ExpectNear(p.normal, expected, 1e-3f, "from the wall towards the ball");
      EXPECT_LE(p.separation, 0.f);
    }
  }
  // The walls get the same contacts with the normals the other way round.
  for (engine::Entity* wall : {wallX, wallZ}) {
    std::vector<LoggedEvent> w = EventsOf(wall->Name(), "begin");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].other, "Ball");
    EXPECT_EQ(w[0].frame, begins[0].frame);
    Vec3 expected = wall == wallX ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
    ASSERT_FALSE(w[0].contacts.empty());
    ExpectNear(w[0].contacts[0].normal, expected, 1e-3f, "from the ball towards the wall");
    EXPECT_EQ(w[0].collider, wall->GetComponent<engine::BoxCollider>());
  }
}

TEST_F(PhysicsScene, PersistComesEveryStepOfALastingContactAndStopsWithAnEnd) {
  StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
  engine::Entity* ball = Make("Ball", {0, 1, 0});
  auto* rb = ball->AddComponent<engine::Rigidbody>();
  ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  Watch(ball);
  Watch(scene_->Find("Floor"));
  Step(60);  // falls, lands, rests

  ASSERT_EQ(EventsOf("Ball", "begin").size(), 1u);
  uint64_t began = EventsOf("Ball", "begin")[0].frame;
  // Lift it clear of the floor: the contact ends.
  rb->SetUseGravity(false);
  rb->SetVelocity({});
  ball->SetPosition({0, 5, 0});
  uint64_t lifted = engine_->FrameCount();
  Step(10);

  for (const char* who : {"Ball", "Floor"}) {
    std::vector<LoggedEvent> ev = EventsOf(who);
    std::vector<uint64_t> persists = Frames(ev, "persist");
    ASSERT_EQ(persists.size(), lifted - began) << who;
    for (size_t i = 0; i < persists.size(); ++i)
      EXPECT_EQ(persists[i], began + 1 + i) << who << ": one persist per step, no gaps";
    ASSERT_EQ(Frames(ev, "end").size(), 1u) << who;
    EXPECT_EQ(Frames(ev, "end")[0], lifted + 1) << who << ": ends in the step after the lift";
    EXPECT_EQ(ev.back().kind, "end") << who << ": nothing after the end";
  }
}

TEST_F(PhysicsScene, ABoxRescaledWhileRestingKeepsItsContactAndTakesItsNewSize) {
  StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
  engine::Entity* box = Make("Box", {0, 0.5f, 0});
  box->AddComponent<engine::Rigidbody>();
  box->AddComponent<engine::BoxCollider>();
  Watch(box);
  Step(30);  // lands and rests
  ASSERT_EQ(EventsOf("Box", "begin").size(), 1u);
  ASSERT_NEAR(box->Position().y, 0.5f, 0.05f);
  // A pulse: the box grows a little every step, then to twice its size.
  for (int i = 1; i <= 10; ++i) {
    box->SetLocalScale(engine::Vec3{1, 1, 1} * (1 + 0.02f * static_cast<float>(i)));
    Step();
  }
  box->SetLocalScale({2, 2, 2});
  Step(60);
  EXPECT_EQ(EventsOf("Box", "begin").size(), 1u) << "the contact lasted through the rescaling";
  EXPECT_TRUE(EventsOf("Box", "end").empty());
  EXPECT_NEAR(box->Position().y, 1.f, 0.05f) << "it rests on the floor at its new size";
}

TEST_F(PhysicsScene, SwitchingASolidColliderOffEndsItsContactAtOnce) {
  engine::Entity* floor = StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
  engine::Entity* ball = Make("Ball", {0, 0.5f, 0});
  ball->AddComponent<engine::Rigidbody>();
  ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  Watch(ball);
  Step(10);
  ASSERT_EQ(EventsOf("Ball", "begin").size(), 1u);
  float y = ball->Position().y;

  floor->GetComponent<engine::BoxCollider>()->SetEnabled(false);
  Step(1);
  EXPECT_EQ(Summary("Ball").back(), "end:Floor");
  Step(20);
  EXPECT_LT(ball->Position().y, y - 0.5f) << "nothing holds the ball up any more";
  EXPECT_EQ(Summary("Ball").back(), "end:Floor") << "no events from a switched-off collider";
}

// A pair needs a rigid body on at least one side; kinematic ones count.
struct PairCase {
  const char* name;
  bool moverKinematicBody;  // false: the mover is a static collider moved by its placement
  bool targetKinematicBody;
  bool expectEvents;
};
// Test output names the case, not its bytes.
void PrintTo(const PairCase& c, std::ostream* os) {
  *os << c.name;
}

class PairKinds : public PhysicsScene, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairKinds, ReportOnlyWhenOneSideHasARigidBody) {
  const PairCase& pc = GetParam();
  engine::Entity* mover = StaticBox("Mover", {-3, 0, 0}, {1, 1, 1});
  engine::Entity* target = StaticBox("Target", {0, 0, 0}, {1, 1, 1});
  if (pc.moverKinematicBody) mover->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  if (pc.targetKinematicBody) target->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  Watch(mover);
  Watch(target);
  for (int i = 0; i < 20; ++i) {  // into the target
    mover->SetPosition(mover->Position() + Vec3{0.15f, 0, 0});
    Step(1);
  }
  size_t persistsBefore = Frames(EventsOf("Target"), "persist").size();
  Step(5);  // resting inside: nothing moves, the contact lasts
  if (pc.expectEvents) {
    EXPECT_EQ(Frames(EventsOf("Target"), "persist").size(), persistsBefore + 5)
        << "a resting pair keeps reporting every step";
  }
  for (int i = 0; i < 20; ++i) {  // and out on the other side
    mover->SetPosition(mover->Position() + Vec3{0.15f, 0, 0});
    Step(1);
  }
  EXPECT_NEAR(target->Position().x, 0, 1e-6f) << "nothing pushes a kinematic or static body";
  if (pc.expectEvents) {
    EXPECT_EQ(Frames(EventsOf("Mover"), "begin").size(), 1u);
    EXPECT_EQ(Frames(EventsOf("Mover"), "end").size(), 1u);
    EXPECT_EQ(Frames(EventsOf("Target"), "begin").size(), 1u);
    EXPECT_EQ(Frames(EventsOf("Target"), "end").size(), 1u);
    EXPECT_GT(Frames(EventsOf("Target"), "persist").size(), 0u);
  } else {
    EXPECT_TRUE(log_.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PairKinds,
                         ::testing::Values(PairCase{"KinematicKinematic", true, true, true},
                                           PairCase{"KinematicStatic", true, false, true},
                                           PairCase{"StaticKinematic", false, true, true},
                                           PairCase{"StaticStatic", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsScene, KinematicBodyFollowsItsPlacementAndPushesDynamicBodies) {
  engine::Entity* pusher = StaticBox("Pusher", {-2, 0, 0}, {1, 1, 1});
  auto* kin = pusher->AddComponent<engine::Rigidbody>();
  kin->SetKinematic(true);
  engine::Entity* ball = Ball("Ball", {0, 0, 0}, 0.5f);
  Step(1);
  for (int i = 0; i < 20; ++i) {
    pusher->SetPosition(pusher->Position() + Vec3{0.1f, 0, 0});
    Step(1);
  }
  EXPECT_NEAR(pusher->Position().x, 0, 1e-5f) << "the physics never moves a kinematic body";
  EXPECT_NEAR(kin->Velocity().x, 0.1f / engine::Engine::kFixedDeltaTime, 0.01f)
      << "its velocity is its motion per step";
  EXPECT_GT(ball->Position().x, 0.9f) << "the ball was pushed ahead of it";
  EXPECT_GT(ball->GetComponent<engine::Rigidbody>()->Velocity().x, 0.f);
}

TEST_F(PhysicsScene, ContactWithAChildColliderGoesToTheChildAndToItsBody) {
  engine::Entity* enemy = Make("Enemy", {0, 0, 0});
  enemy->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  engine::Entity* part = Make("Part", {0, 0, 2}, enemy);
  auto* partCollider = part->AddComponent<engine::BoxCollider>();
  Watch(enemy);
  Watch(part);
  engine::Entity* ball = Ball("Ball", {-3, 0, 2}, 0.25f, {5, 0, 0});
  Watch(ball);
  Step(30);

  EXPECT_EQ(partCollider->AttachedRigidbody(), enemy->GetComponent<engine::Rigidbody>());
  ASSERT_EQ(EventsOf("Part", "begin").size(), 1u);
  ASSERT_EQ(EventsOf("Enemy", "begin").size(), 1u);
  EXPECT_EQ(EventsOf("Enemy", "begin")[0].collider, partCollider)
      << "the body's entity learns which of its colliders was hit";
  EXPECT_EQ(EventsOf("Enemy", "begin")[0].other, "Ball");
  ASSERT_EQ(EventsOf("Ball", "begin").size(), 1u);
  EXPECT_EQ(EventsOf("Ball", "begin")[0].other, "Part") << "the ball sees the entity it touched";
  EXPECT_NEAR(enemy->Position().x, 0, 1e-6f);
}

// Destroying or switching off one side in mid-contact, from the test or from a callback.
struct RemovalCase {
  const char* name;
  const char* removed;  // "Ball" or "Floor"
  bool fromCallback;    // by the floor's Remover when the contact begins
  bool deactivate;      // switched off instead of destroyed
};
// Test output names the case, not its bytes.
void PrintTo(const RemovalCase& c, std::ostream* os) {
  *os << c.name;
}

class MidContactRemoval : public PhysicsScene, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(MidContactRemoval, EndsTheContactForTheSurvivorOnlyWithoutCrashing) {
  const RemovalCase& rc = GetParam();
  engine::Entity* floor = StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
  engine::Entity* ball = Make("Ball", {0, 0.6f, 0});
  ball->AddComponent<engine::Rigidbody>();
  ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
  Watch(floor);
  Watch(ball);
  engine::EntityRef ballRef = ball->Ref(), floorRef = floor->Ref();
  uint64_t removalFrame = 0;
  if (rc.fromCallback) {
    floor->AddComponent<Remover>()->deactivate = rc.deactivate;
    Step(20);
    ASSERT_EQ(EventsOf("Floor", "begin").size(), 1u);
    removalFrame = EventsOf("Floor", "begin")[0].frame;
  } else {
    Step(20);
    ASSERT_FALSE(EventsOf("Ball", "persist").empty()) << "in mid-contact";
    engine::Entity* target = std::string(rc.removed) == "Ball" ? ball : floor;
    if (rc.deactivate)
      target->SetActive(false);
    else
      scene_->Destroy(target);
    // A destruction asked for between frames happens at the end of the next one.
    removalFrame = engine_->FrameCount() + (rc.deactivate ? 0 : 1);
  }
  Step(20);

  const char* survivor = std::string(rc.removed) == "Ball" ? "Floor" : "Ball";
  const char* removed = rc.removed;
  if (!rc.deactivate) {
    EXPECT_FALSE(std::string(removed) == "Ball" ? ballRef : floorRef);
  }
  std::vector<LoggedEvent> s = EventsOf(survivor);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.back().kind, "end") << "the survivor's last callback ends the contact";
  EXPECT_EQ(Frames(s, "end").size(), 1u);
  EXPECT_EQ(s.back().other, rc.deactivate ? removed : "")
      << "a destroyed other entity reads as none";
  for (const LoggedEvent& e : EventsOf(removed)) {
    EXPECT_LE(e.frame, removalFrame) << "nothing reaches a destroyed or switched-off entity";
    EXPECT_NE(e.kind, "end");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MidContactRemoval,
    ::testing::Values(RemovalCase{"DestroyBall", "Ball", false, false},
                      RemovalCase{"DestroyFloor", "Floor", false, false},
                      RemovalCase{"DeactivateBall", "Ball", false, true},
                      RemovalCase{"BallDestroyedByTheFloorsCallback", "Ball", true, false},
                      RemovalCase{"BallSwitchedOffByTheFloorsCallback", "Ball", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A ball at 80 units per second (1.6 per step) against a wall 0.1 thick.
struct FastBallCase {
  const char* name;
  bool continuous;
  bool onAFloor;  // resting on a floor with y frozen, as a landed ball flies
  bool stopsAtTheWall;
  // A kinematic wall put in place just before the step that would carry the ball through it.
  bool wallArrivesLate = false;
};
// Test output names the case, not its bytes.
void PrintTo(const FastBallCase& c, std::ostream* os) {
  *os << c.name;
}

class FastBall : public PhysicsScene, public ::testing::WithParamInterface<FastBallCase> {};

TEST_P(FastBall, ContinuousCollisionStopsItAtAThinWall) {
  const FastBallCase& fc = GetParam();
  const engine::Vec3 wallAt{10.05f, 0, 0};  // near face at x = 10
  engine::Entity* wall = StaticBox(
      "Wall", fc.wallArrivesLate ? wallAt + engine::Vec3{0, 0, 30} : wallAt, {0.1f, 3, 3});
  if (fc.wallArrivesLate) wall->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  if (fc.onAFloor) StaticBox("Floor", {0, -0.74f, 0}, {40, 1, 40});  // the ball sinks in 0.01
  // Discrete steps sample the ball at x = 9.6 and 11.2: before and behind the wall.
  engine::Entity* ball = Ball("Ball", {0, 0, 0}, 0.25f);
  auto* rb = ball->GetComponent<engine::Rigidbody>();
  rb->SetContinuousCollision(fc.continuous);
  rb->SetConstraints(engine::kFreezePositionY);
  auto* reflector = ball->AddComponent<Reflector>();
  reflector->speed = 80;
  Watch(ball);
  float maxX = 0;
  for (int i = 0; i < 20; ++i) {
    if (fc.wallArrivesLate && i == 6) wall->SetPosition(wallAt);  // the ball is at x = 9.6
    Step(1);
    maxX = std::max(maxX, ball->Position().x);
  }
  if (fc.stopsAtTheWall) {
    std::vector<LoggedEvent> hits;
    for (const LoggedEvent& e : EventsOf("Ball", "begin"))
      if (e.other == "Wall") hits.push_back(e);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_LT(maxX, 10.f) << "the centre never crossed the wall's near face";
    EXPECT_LT(ball->Position().x, 10.f) << "it ends on its own side";
    EXPECT_LT(reflector->direction.x, 0.f) << "and flies back";
    if (fc.onAFloor) {
      EXPECT_LT(ball->Position().x, 0.f) << "the floor never held it back";
    }
  } else {
    EXPECT_TRUE(EventsOf("Ball", "begin").empty());
    EXPECT_GT(ball->Position().x, 10.1f) << "without it the ball passes through";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FastBall,
                         ::testing::Values(FastBallCase{"Continuous", true, false, true},
                                           FastBallCase{"ContinuousOnAFloor", true, true, true},
                                           FastBallCase{"ContinuousWallMovedInTheWay", true, true,
                                                        true, true},
                                           FastBallCase{"Discrete", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
