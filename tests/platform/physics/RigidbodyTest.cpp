// Rigid bodies: force and torque modes, drag, the angular speed limit, axis locks, teleports
// and placement write-back.

#include <cmath>
#include <ostream>

#include "platform/physics/PhysicsTestScene.h"

namespace {

using engine::ForceMode;
using engine::Vec3;
using physics_test::PhysicsScene;

// These tests drive a real engine through the shared scene fixture: they build a body, set its
// velocity or push it, run whole fixed steps, then compare what the body and its entity report
// with a value worked out by hand. Changes made between steps take effect in the simulation at the
// next step, so the order of setters, pushes and steps is part of each test. The last test reads
// its bodies from a fixture scene instead.
constexpr float kDt = engine::Engine::kFixedDeltaTime;

void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The same table serves both push tests: the torque test passes the moment of inertia as `m`.
// `expected` is a plain function pointer, so the lambdas given for it cannot capture anything.
struct ModeCase {
  const char* name;
  ForceMode mode;
  // Velocity change from one push `p` on a body of mass m (or moment of inertia m) over one step.
  float (*expected)(float p, float m);
};
// Test output names the case, not its bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << c.name;
}

class ForceModes : public PhysicsScene, public ::testing::WithParamInterface<ModeCase> {
 protected:
  // Angular drag is off and the spin limit high so that neither alters the result. The fastest
  // torque case, Impulse, reaches 3 / 0.2 = 15 rad/s, which a low limit would cut.
  engine::Rigidbody* MakeBody(float mass) {
    engine::Entity* e = Ball("Body", {0, 0, 0}, 0.5f);
    auto* rb = e->GetComponent<engine::Rigidbody>();
    rb->SetMass(mass);
    rb->SetAngularDrag(0);
    rb->SetMaxAngularVelocity(1000);
    Step(1);  // in the world, at rest
    return rb;
  }
};

TEST_P(ForceModes, LinearPushChangesVelocityByItsMode) {
  const float mass = 2, push = 4;
  engine::Rigidbody* rb = MakeBody(mass);
  // With push 4 and mass 2 at 0.02 s a step, Force gives 0.04, Acceleration 0.08, Impulse 2 and
  // VelocityChange 4, so no two modes can be mistaken for each other.
  rb->AddForce({push, 0, 0}, GetParam().mode);
  Step(1);
  ExpectNear(rb->Velocity(), {GetParam().expected(push, mass), 0, 0}, 1e-4f, GetParam().name);
  Step(1);
  EXPECT_NEAR(rb->Velocity().x, GetParam().expected(push, mass), 1e-4f)
      << "a push acts once, in the next step only";
}

TEST_P(ForceModes, TorqueChangesAngularVelocityByItsMode) {
  const float mass = 2, radius = 0.5f, push = 3;
  engine::Rigidbody* rb = MakeBody(mass);
  // 0.4 * 2 * 0.25 = 0.2, with the radius matching the ball that MakeBody builds.
  const float inertia = 0.4f * mass * radius * radius;  // a solid sphere
  rb->AddTorque({0, push, 0}, GetParam().mode);
  Step(1);
  ExpectNear(rb->AngularVelocity(), {0, GetParam().expected(push, inertia), 0}, 1e-3f,
             GetParam().name);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    ::testing::Values(
        ModeCase{"Force", ForceMode::Force, [](float p, float m) { return p / m * kDt; }},
        ModeCase{"Acceleration", ForceMode::Acceleration, [](float p, float) { return p * kDt; }},
        ModeCase{"Impulse", ForceMode::Impulse, [](float p, float m) { return p / m; }},
        ModeCase{"VelocityChange", ForceMode::VelocityChange, [](float p, float) { return p; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsScene, AngularSpeedIsLimitedToTheMaximum) {
  auto* rb = Ball("Spinner", {0, 0, 0}, 0.5f)->GetComponent<engine::Rigidbody>();
  rb->SetAngularDrag(0);
  rb->SetMaxAngularVelocity(7);
  // The length is 50, so the limit of 7 scales it to (4.2, 5.6, 0).
  rb->SetAngularVelocity({30, 40, 0});
  Step(1);
  Vec3 w = rb->AngularVelocity();
  EXPECT_NEAR(w.Length(), 7, 1e-3f);
  ExpectNear(w.Normalized(), Vec3{0.6f, 0.8f, 0}, 1e-4f, "the direction is kept");
  rb->SetMaxAngularVelocity(1000);
  // 500 * 0.02 adds 10 rad/s about z, where there was no spin before; this alone exceeds the old
  // limit of 7.
  rb->AddTorque({0, 0, 500}, ForceMode::Acceleration);
  Step(1);
  EXPECT_NEAR(rb->AngularVelocity().z, 10, 1e-3f) << "a higher limit lets it spin up";
}

// A body whose entity pulses (a different scale every step, as the number cubes' endless
// pulse) moves and turns exactly as a steady one does: resizing it keeps its motion, even a turn
// too slow for a single step to reach the entity.
TEST_F(PhysicsScene, APulsingBodyMovesAndTurnsAsASteadyOne) {
  // The two bodies differ only in name and z; 10 units apart, boxes about 1 unit wide cannot
  // touch.
  auto body = [&](const char* name, float z) {
    engine::Entity* e = Make(name, {0, 0, z});
    auto* rb = e->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->SetVelocity({0.5f, 0, 0});
    rb->SetAngularVelocity({0, 0.03f, 0});  // 0.0006 rad a step
    e->AddComponent<engine::BoxCollider>()->SetSize({1.6f, 1.6f, 1.6f});
    e->SetLocalScale({0.65f, 0.65f, 0.65f});
    return e;
  };
  engine::Entity* steady = body("Steady", 0);
  engine::Entity* pulsing = body("Pulsing", 10);
  for (int i = 0; i < 150; ++i) {
    // The scale climbs from 0.63 to 0.65 over seven steps and then drops back, so it differs from
    // the previous one at every step.
    const float s = 0.63f + 0.02f * static_cast<float>(i % 7) / 6.f;
    pulsing->SetLocalScale({s, s, s});
    Step();
  }
  // 150 steps of 0.0006 rad make 0.09 rad, about 5.16 degrees. Checking the steady body first
  // matters: two bodies that both failed to turn would agree with each other.
  ASSERT_NEAR(steady->Rotation().ToEuler().y, 0.09f * 180 / 3.14159265f, 0.05f);
  EXPECT_NEAR(pulsing->Rotation().ToEuler().y, steady->Rotation().ToEuler().y, 0.01f);
  EXPECT_NEAR(pulsing->Position().x, steady->Position().x, 1e-4f);
  EXPECT_NEAR(pulsing->GetComponent<engine::Rigidbody>()->AngularVelocity().y, 0.03f, 1e-5f);
}

TEST_F(PhysicsScene, DragDividesTheVelocityEachStep) {
  auto* rb = Ball("Body", {0, 0, 0}, 0.5f, {10, 0, 0})->GetComponent<engine::Rigidbody>();
  rb->SetDrag(5);
  Step(1);
  // Drag 5 over 0.02 s divides by 1.1: 10 becomes about 9.09, then 8.26 after the second step.
  EXPECT_NEAR(rb->Velocity().x, 10 / (1 + 5 * kDt), 1e-3f);
  Step(1);
  EXPECT_NEAR(rb->Velocity().x, 10 / ((1 + 5 * kDt) * (1 + 5 * kDt)), 1e-3f);
}

TEST_F(PhysicsScene, FrozenAxesNeitherMoveNorTurn) {
  engine::Entity* e = Make("Body", {1, 2, 3});
  auto* rb = e->AddComponent<engine::Rigidbody>();  // gravity on
  e->AddComponent<engine::BoxCollider>();
  // The locks go on before the velocity and torque, so the read of y below, made before any step,
  // already shows the lock at work.
  rb->SetConstraints(engine::kFreezePositionY | engine::kFreezeRotation);
  rb->SetVelocity({1, 5, 0});
  rb->AddTorque({10, 10, 10}, ForceMode::VelocityChange);
  EXPECT_EQ(rb->Velocity().y, 0.f) << "a frozen component reads as 0";
  Step(25);
  EXPECT_EQ(e->Position().y, 2.f) << "neither the set velocity nor gravity moves y";
  // x is left free and gains 0.5 in 25 steps, which shows that the locks stop single axes and not
  // the whole body.
  EXPECT_NEAR(e->Position().x, 1 + 25 * kDt, 1e-4f);
  EXPECT_EQ(rb->AngularVelocity(), Vec3{});
  EXPECT_EQ(e->Rotation(), engine::Quat::Identity());
  EXPECT_EQ(rb->Constraints(), engine::kFreezePositionY | engine::kFreezeRotation);

  rb->SetConstraints(engine::kFreezeNone);
  Step(5);
  EXPECT_LT(e->Position().y, 2.f) << "unfrozen, it falls";
}

TEST_F(PhysicsScene, PlacementSetByCodeTeleportsADynamicBody) {
  engine::Entity* e = Ball("Body", {0, 0, 0}, 0.5f, {1, 0, 0});
  Step(10);
  EXPECT_NEAR(e->Position().x, 10 * kDt, 1e-5f) << "the step writes the placement back";
  // Moving the entity, not the body, is the teleport; the next step must start from here and add
  // one step of motion, ending at x = 5.02.
  e->SetPosition({5, 1, -2});
  Step(1);
  ExpectNear(e->Position(), Vec3{5 + kDt, 1, -2}, 1e-5f, "it goes on from where it was put");
  EXPECT_NEAR(e->GetComponent<engine::Rigidbody>()->Velocity().x, 1, 1e-5f)
      << "a teleport keeps the velocity";
}

TEST_F(PhysicsScene, SwitchingKinematicStopsTheSimulationMovingTheBody) {
  engine::Entity* e = Ball("Body", {0, 0, 0}, 0.5f, {1, 0, 0});
  auto* rb = e->GetComponent<engine::Rigidbody>();
  Step(5);
  rb->SetKinematic(true);
  // Taken after the switch and before any further step, so even a single step of leftover motion
  // would show.
  Vec3 held = e->Position();
  Step(5);
  EXPECT_EQ(e->Position(), held) << "a kinematic body moves only with its placement";
  rb->SetKinematic(false);
  // The new velocity is along z, where the body has not moved yet, so the 0.2 covered in five
  // steps can only come from the simulation after the switch back.
  rb->SetVelocity({0, 0, 2});
  Step(5);
  EXPECT_NEAR(e->Position().z, 10 * kDt, 1e-4f) << "dynamic again";
}

TEST_F(PhysicsScene, BodyAndColliderFieldsLoadFromLevelData) {
  // Replaces the empty scene from SetUp and repoints `scene_`, so entities must be looked up after
  // this call.
  Load("physics/fields.json");
  engine::Entity* ball = scene_->Find("Ball");
  ASSERT_TRUE(ball);
  auto* rb = ball->GetComponent<engine::Rigidbody>();
  ASSERT_TRUE(rb);
  EXPECT_EQ(rb->Mass(), 0.5f);
  EXPECT_FALSE(rb->UseGravity());
  EXPECT_TRUE(rb->ContinuousCollision());
  EXPECT_EQ(rb->Constraints(), engine::kFreezePositionY | engine::kFreezeRotationX);
  EXPECT_EQ(rb->Drag(), 0.f);
  EXPECT_EQ(rb->MaxAngularVelocity(), 1000.f);
  auto* sphere = ball->GetComponent<engine::SphereCollider>();
  EXPECT_EQ(sphere->Radius(), 0.25f);
  EXPECT_EQ(sphere->Friction(), 0.f);
  EXPECT_EQ(sphere->Bounciness(), 1.f);
  auto* capsule = scene_->Find("Enemy")->GetComponent<engine::CapsuleCollider>();
  EXPECT_EQ(capsule->Direction(), engine::CapsuleDirection::Z);
  EXPECT_EQ(capsule->Height(), 3.f);
  // A disabled collider is still found by GetComponent; only its flag differs.
  EXPECT_FALSE(scene_->Find("Gate")->GetComponent<engine::BoxCollider>()->Enabled());
  EXPECT_TRUE(scene_->Find("Line")->GetComponent<engine::BoxCollider>()->IsTrigger());

  Step(10);
  ExpectNear(rb->Velocity(), Vec3{4, 0, 0}, 1e-5f, "the start velocity from the data");
  // 0.8 units in ten steps, which counts on the ball starting at x = 0 and on the zero drag and
  // friction read above.
  EXPECT_NEAR(ball->Position().x, 10 * 4 * kDt, 1e-4f);
}

}  // namespace
