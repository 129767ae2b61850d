// Boost pickups: the drop one step nearer, the landing burst in the pickup's own colour, the
// creep on the pickup's own timer, and collection by a ball in the air or by the failure line.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/boosts/BoostField.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleEffect.h"
#include "player/BallController.h"

using boost_tests::BoostField;

namespace {

// The height at which a pickup comes to rest; the drop starts 15 above it.
constexpr float kY = 0.84f;
constexpr double kFrame = BoostField::kDt;

}  // namespace

// Follows Extra from activation to the removal of its burst. The wave places it at z 6, and one
// step of 1.5 brings it to 4.5.
TEST(Boost, DropsOneStepNearerAndLandsWithABurstInItsOwnColour) {
  BoostField f;
  engine::Entity& e = *f.Child("Extra");
  f.Start();
  const double start = f.g.E().Time();
  // Checked before any frame runs, so the activation itself must move the pickup.
  EXPECT_EQ(e.Position(), (engine::Vec3{-2, kY + 15, 4.5f})) << "15 up, one step nearer";
  f.Run(0.5f);
  // Halfway through the 1 s fall a quadratic ease-in has covered a quarter of it, leaving 11.25 of
  // the 15 units; a linear fall would leave 7.5 and miss the 10.5 limit.
  EXPECT_GT(e.Position().y, kY + 15 * 0.7f) << "a quadratic ease-in starts slowly";
  EXPECT_TRUE(f.Lines("spawn", "burst.json").empty());
  f.RunUntil([&] { return !f.Lines("spawn", "burst.json").empty(); });
  // The additional frame is the one between activation and the pickup's start, from which the fall
  // is timed.
  EXPECT_NEAR(f.g.E().Time() - start, 1 + kFrame, 1e-6);
  EXPECT_FLOAT_EQ(e.Position().y, kY);

  // Both pickups of the wave land in the same frame; Extra's burst is the first.
  const std::string burst = f.Lines("spawn", "burst.json")[0];
  EXPECT_NE(burst.find("\"position\":[-2,2,4.5]"), std::string::npos) << burst;
  engine::Entity* fx = nullptr;
  // Both bursts are in the scene under the same name, so the first root is taken to match the
  // first spawn line.
  for (engine::Entity* c : f.s->Roots())
    if (!fx && c->Name() == "Burst") fx = c;
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->LocalScale(), (engine::Vec3{2, 2, 2}));
  const engine::Color orange{1, 128 / 255.f, 0, 1};  // the pickup mesh's "#ff8000"
  const engine::Color tint = fx->GetComponent<engine::ParticleEffect>()->startColor;
  EXPECT_FLOAT_EQ(tint.r, orange.r);
  EXPECT_NEAR(tint.g, orange.g, 1e-6);
  EXPECT_FLOAT_EQ(tint.b, orange.b);
  const double landed = f.g.E().Time();
  f.RunUntil([&] { return !f.Lines("destroy", "burst.json").empty(); });
  EXPECT_NEAR(f.g.E().Time() - landed, 3, kFrame);
}

// Steps are due at 3, 6 and 9 s counted from the pickup's start, not from its landing or from the
// end of the step before, and bring z to 3, 1.5 and 0.
TEST(Boost, CreepsAStepPerPeriodOnItsOwnTimerNeverPastItsTarget) {
  BoostField f;
  game::Boost& pickup = f.Pickup("Extra");
  engine::Entity& e = pickup.GetEntity();
  f.Start();
  // Runs the one frame in which the pickup starts, so that the time taken next is the origin of
  // its timer.
  f.Run(kFrame);
  const double started = f.g.E().Time();
  EXPECT_FLOAT_EQ(pickup.delayTime, 3.f);
  EXPECT_FLOAT_EQ(pickup.targetPositionZ, 3.f);
  for (int step = 1; step <= 3; ++step) {
    f.RunUntil([&] { return pickup.moveToCell; });
    EXPECT_NEAR(f.g.E().Time() - started, 3.0 * step, kFrame / 2) << "step " << step;
    f.RunUntil([&] { return !pickup.moveToCell; });
    // Exact comparison is intended: multiples of 1.5 have no rounding error in a float, so any
    // overshoot left in place would fail.
    EXPECT_EQ(e.Position().z, 4.5f - 1.5f * static_cast<float>(step)) << "exactly on the target";
    EXPECT_EQ(pickup.targetPositionZ, e.Position().z - 1.5f) << "the next lies a step further";
  }
}

// With no wait between steps the pickup must move 1/64 unit every frame, even while it is still
// falling. A frame lost where one step ends and the next begins would show up as a difference of
// zero.
TEST(Boost, WithAPeriodOfZeroItCreepsWithoutPause) {
  BoostField f(0);
  game::Boost& pickup = f.Pickup("Extra");
  engine::Entity& e = pickup.GetEntity();
  f.Start();
  f.Run(0.25f);
  float z = e.Position().z;
  for (int frame = 0; frame < 192; ++frame) {  // 3 s: two whole steps and their ends
    f.g.Run(1, BoostField::kDt);
    EXPECT_NEAR(z - e.Position().z, BoostField::kDt, 1e-5) << "frame " << frame;
    z = e.Position().z;
  }
}

// The ball is switched on before the start so that it already lies in the path when Extra falls.
TEST(Boost, ABallCollectsItInTheAir) {
  BoostField f;
  engine::Entity* hover = f.Child("Hover");  // a ball resting 8 units up in Extra's fall
  hover->SetActive(true);
  f.Start();
  const engine::EntityRef pickup = f.Child("Extra")->Ref();
  f.RunUntil([&] { return !pickup.Get(); });
  const auto raises = f.Lines("raise", "onCollisionBoost");
  ASSERT_EQ(raises.size(), 1u);
  EXPECT_NE(raises[0].find("\"ExtraBall\",{\"entity\":\"Extra\""), std::string::npos) << raises[0];
  EXPECT_NE(raises[0].find("{\"entity\":\"Hover\""), std::string::npos) << "the ball collected it";
  const auto burst = f.Lines("spawn", "burst.json");
  ASSERT_EQ(burst.size(), 1u) << "the collection's burst, with no landing after it";
  EXPECT_NE(burst[0].find("\"position\":[-2,2,4.5]"), std::string::npos) << burst[0];
  // Equal times show that the burst belongs to the collection itself.
  EXPECT_EQ(BoostField::TimeOf(burst[0]), BoostField::TimeOf(raises[0]));
  // The kind acted: the extra ball came where the pickup was, at the handler's height.
  const auto balls = f.Lines("spawn", "ball.json");
  ASSERT_EQ(balls.size(), 1u);
  EXPECT_NE(balls[0].find("\"position\":[-2,0.3,4.5]"), std::string::npos) << balls[0];
  // Long enough for Force to land, and for Extra too had it survived; a third burst would mean
  // that its landing still took place.
  f.Run(1);
  EXPECT_EQ(f.Lines("spawn", "burst.json").size(), 2u) << "only Force's landing came since";
}

// Collection by the line must grant the boost just as a ball's would, without failing the level.
TEST(Boost, AtTheFailureLineTheLineCollectsItAndTheKindStillActs) {
  BoostField f(0);
  game::Boost& pickup = f.Pickup("Extra");
  // From z 4.5 to the line is nearly 10 units, which takes about 2.4 s at this speed.
  pickup.moveSpeed = 4;
  auto* controller = f.s->Find("BallController")->GetComponent<game::BallController>();
  f.Start();
  const engine::EntityRef ref = pickup.GetEntity().Ref();
  f.RunUntil([&] { return !ref.Get(); });
  const auto raises = f.Lines("raise", "onCollisionBoost");
  ASSERT_EQ(raises.size(), 1u);
  EXPECT_NE(raises[0].find("{\"entity\":\"CrossLine\""), std::string::npos) << raises[0];
  EXPECT_TRUE(f.Lines("raise", "onLevelFailed").empty()) << "a pickup is no enemy";
  // Stops the test if no ball was made, because the next line follows the handle to it.
  ASSERT_EQ(controller->ballCount, 1);
  const engine::Vec3 ball = controller->instantietedBall.Get()->Position();
  EXPECT_FLOAT_EQ(ball.x, -2);
  // The expected z is -4.5. The tolerance exceeds one frame of travel, 4/64 = 0.0625, since
  // contact is noticed only at a frame's position.
  EXPECT_NEAR(ball.z, -5.2f + 0.2f + 0.5f, 0.1f) << "on the line, where the pickup touched it";
}
