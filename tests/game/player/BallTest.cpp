// Balls: the turn by the mean contact normal, floor contacts, speed and damage raises and their
// caps, the forced look, the timed force raise. Contacts are handed to the ball as the physics
// world delivers them; the steps run through the engine.

#include <gtest/gtest.h>

#include <cmath>

#include "flow/GameEvents.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "player/Ball2048.h"
#include "player/BallController.h"
#include "player/BallStickman.h"
#include "support/TestEngine.h"

using engine::Vec3;
using testing_support::TestGame;

namespace {

const std::string kDir = std::string(RICOCHET_FIXTURES_DIR) + "/balls";
// Fifty of these frames make one second, and the frame counts in the timed tests below rest on
// that: 150 frames are 3 s and 350 are 7 s.
constexpr float kStep = 0.02f;

// Spawns balls through the scene's controller, as the game does, but builds their contacts by
// hand, so a test decides exactly which normals arrive before a step.
struct BallRig {
  TestGame g{kDir};
  engine::Scene* s = nullptr;
  game::BallControllerBase* controller = nullptr;
  explicit BallRig(const char* scene = "stickman.json") {
    s = &g.Load(scene);
    controller = s->Find("BallController")->GetComponent<game::BallControllerBase>();
    g.Run(1, kStep);
  }
  // B must be the ball type of the loaded scene: BallStickman for the default scene, Ball2048 for
  // 2048.json. The scene owns the ball, so the pointer is good only while its entity lives.
  template <typename B = game::BallStickman>
  B* Spawn(Vec3 at = {0, 0.25f, 0}) {
    controller->InstantiateBall(at);
    B* b = controller->instantietedBall->GetComponent<B>();
    g.Run(1, kStep);  // the ball starts and registers
    return b;
  }
  // Makes a bare entity, with no collider or position of its own; the tag is what tells the ball
  // which kind of surface it met.
  engine::Entity* Surface(const char* tag) {
    engine::Entity* e = s->CreateEntity(tag);
    e->SetTag(tag);
    return e;
  }
  // Makes one contact with one point per normal. Two normals in one call are thus two points of a
  // single contact, while two calls are two contacts.
  static engine::Collision Contact(engine::Entity* other, std::vector<Vec3> normals) {
    engine::Collision c;
    c.other = other;
    for (Vec3 n : normals) c.contacts.push_back({{0, 0, 0}, n, 0});
    return c;
  }
  void Step() { g.E().Frame(kStep); }
  /// The first floor contact: gravity off, y frozen, and a spawned ball starts moving.
  void Land(game::Ball* b) { b->OnContactBegin(Contact(Surface("Cells"), {{0, 1, 0}})); }
};

// The tolerance covers rounding, since the directions are unit vectors computed in float.
void ExpectVec(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

}  // namespace

TEST(Ball, TurnsByTheMeanOfTheStepsContactNormals) {
  // About 0.7071, the length of each component of a unit vector along a diagonal.
  const float r = 1.f / std::sqrt(2.f);
  struct Case {
    const char* what;
    Vec3 direction;
    // Each inner list becomes one OnContactBegin call, and all the calls come before the same
    // step.
    std::vector<std::vector<Vec3>> contacts;  // contacts of one step, each with its normals
    Vec3 expected;
  };
  // In the two-point case the normals sum to (1, 0, 2). Reflecting (0, 0, -1) about that direction
  // gives (0.8, 0, 0.6); averaging each contact first would give (1, 0, 0) instead. In the
  // flattened case the reflection is (0, 0.96, 0.28), and dropping y and normalizing leaves (0, 0,
  // 1).
  const Case cases[] = {
      {"a wall", {-r, 0, -r}, {{{1, 0, 0}}}, {r, 0, -r}},
      {"a wall corner: one reflection about the mean",
       {-r, 0, -r},
       {{{1, 0, 0}}, {{0, 0, 1}}},
       {r, 0, r}},
      {"two points of one contact count twice",
       {0, 0, -1},
       {{{0, 0, 1}, {0, 0, 1}}, {{1, 0, 0}}},
       {0.8f, 0, 0.6f}},
      {"a vertical mean normal leaves the direction",
       {0.6f, 0.f, -0.8f},
       {{{0, 1, 0}}},
       {0.6f, 0, -0.8f}},
      {"the result is flattened", {0, 0, -1}, {{{0, 0.6f, 0.8f}}}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    BallRig rig;
    auto* ball = rig.Spawn();
    // The ball has to land first, because a spawned ball starts moving on its first floor contact
    // and the velocity check below needs it moving.
    rig.Land(ball);
    ball->direction = c.direction;
    engine::Entity* wall = rig.Surface("Ricocheted");
    // Contacts are only gathered here; the turn happens once, in the step that follows. Turning at
    // each contact would reflect twice in the corner case.
    for (const auto& normals : c.contacts) ball->OnContactBegin(BallRig::Contact(wall, normals));
    rig.Step();
    ExpectVec(ball->direction, c.expected, c.what);
    // The count must return to 0, or the normals of this step would still weigh on the mean of the
    // next one.
    EXPECT_EQ(ball->collisionCount, 0) << c.what;
    ExpectVec(ball->rb->Velocity(), c.expected * ball->startSpeed, c.what);
  }
}

TEST(Ball, FloorContactsNeverTurnAndOnlyTheFirstCounts) {
  BallRig rig;
  auto* ball = rig.Spawn();
  engine::Entity* floor = rig.Surface("Cells");
  Vec3 dir = ball->direction;
  EXPECT_FALSE(ball->startMovement);
  ball->OnContactBegin(BallRig::Contact(floor, {{0, 1, 0}}));
  EXPECT_TRUE(ball->cellsCollided);
  EXPECT_FALSE(ball->rb->UseGravity());
  EXPECT_EQ(ball->rb->Constraints(), engine::kFreezePositionY);
  EXPECT_TRUE(ball->startMovement) << "a spawned ball starts moving when it lands";
  EXPECT_EQ(rig.g.TraceLines("spawn").size(), 2u) << "the ball and its landing effect";
  // A sideways normal is used on purpose: an upright one leaves the direction alone anyway, while
  // this one would turn the ball if floor contacts were gathered.
  ball->OnContactBegin(BallRig::Contact(floor, {{1, 0, 0}}));
  EXPECT_EQ(rig.g.TraceLines("spawn").size(), 2u);
  rig.Step();
  ExpectVec(ball->direction, dir, "floor contacts gather nothing");
}

TEST(Ball, TheLandingEffectGoesAfterThreeSecondsEvenWithoutItsBall) {
  BallRig rig;
  auto* ball = rig.Spawn();
  ball->OnContactBegin(BallRig::Contact(rig.Surface("Cells"), {{0, 1, 0}}));
  // The ball goes right after landing, so the effect's removal cannot depend on anything the ball
  // does later.
  rig.s->Destroy(&ball->GetEntity());
  // 149 frames are 2.98 s, so the effect must still be there; the next frame completes the 3 s.
  rig.g.Run(149, kStep);
  EXPECT_NE(rig.s->Find("Landing"), nullptr);
  rig.g.Run(1, kStep);
  EXPECT_EQ(rig.s->Find("Landing"), nullptr);
}

TEST(Ball, ALevelBallWritesNoVelocityBeforeTheGameStarts) {
  BallRig rig;
  auto* ball = rig.Spawn();
  // Clearing the flag makes the spawned ball behave as one placed in the level: landing no longer
  // starts it, and it waits for the game to start. It must be cleared before Land.
  ball->instantiatedBall = false;
  rig.Land(ball);
  // A marker velocity: if the ball wrote its own velocity in the next three frames, the marker
  // would be lost.
  ball->rb->SetVelocity({1, 0, 0});
  rig.g.Run(3, kStep);
  ExpectVec(ball->rb->Velocity(), {1, 0, 0}, "untouched");
  game::GameEvents::gameEvents->GameStart();
  rig.Step();
  ExpectVec(ball->rb->Velocity(), ball->direction * ball->startSpeed, "moving");
}

TEST(Ball, PlankHitsRaiseSpeedUpToTheMaximum) {
  // A step that would pass the maximum is refused, not cut short: 18 + 2 = 20 is taken, but 19 + 2
  // = 21 leaves the speed at 19 and raises no speed event.
  struct Case {
    float speed;
    float expected;
    bool raised;
  };
  // increasedStep 2, maxSpeed 20
  for (Case c :
       {Case{10, 12, true}, Case{18, 20, true}, Case{19, 19, false}, Case{20, 20, false}}) {
    BallRig rig;
    auto* ball = rig.Spawn();
    ball->startSpeed = c.speed;
    // Raises already in the trace are skipped, so only those of this hit are searched.
    size_t raises = rig.g.TraceLines("raise").size();
    ball->OnContactBegin(BallRig::Contact(rig.Surface("Plank"), {{0, 0, 1}}));
    EXPECT_FLOAT_EQ(ball->startSpeed, c.expected) << c.speed;
    bool speedRaised = false;
    auto lines = rig.g.TraceLines("raise");
    for (size_t i = raises; i < lines.size(); ++i)
      speedRaised |= lines[i].find("onBallIncreaseSpeed") != std::string::npos;
    EXPECT_EQ(speedRaised, c.raised) << c.speed;
  }
}

TEST(Ball, PlankHitsRaiseDamageAndTurnForcedAtTheMaximum) {
  struct Case {
    int force, step, max;
    int expected;
    bool forced;
  };
  // Damage, unlike speed, is cut to the maximum: 48 + 5 = 53 becomes 50. The first two cases stay
  // below 50 and leave the ball unforced; reaching 50 by an exact step, by the cut or by starting
  // there forces it.
  const Case cases[] = {{10, 5, 50, 15, false},
                        {40, 5, 50, 45, false},
                        {45, 5, 50, 50, true},
                        {48, 5, 50, 50, true},
                        {50, 5, 50, 50, true}};
  for (const Case& c : cases) {
    BallRig rig;
    auto* ball = rig.Spawn();
    ball->startForce = c.force;
    ball->forceStep = c.step;
    ball->maxForce = c.max;
    ball->OnContactBegin(BallRig::Contact(rig.Surface("Plank"), {{0, 0, 1}}));
    EXPECT_EQ(ball->startForce, c.expected) << c.force;
    EXPECT_EQ(ball->startWithIncreasedBallForce, c.forced) << c.force;
    // The damage event must be the last raise of the hit. It is expected at the maximum too, where
    // the value itself no longer changes.
    std::string last = rig.g.TraceLines("raise").back();
    EXPECT_NE(
        last.find("\"event\":\"onBallIncreaseForce\",\"args\":[" + std::to_string(c.expected)),
        std::string::npos)
        << last;
  }
}

TEST(Ball, ForcedLookHidesTheBodyAndSwapsEffectsAndTrail) {
  BallRig rig;
  auto* ball = rig.Spawn();
  engine::Entity& e = ball->GetEntity();
  ball->StartWithIncreasedBallForce();
  EXPECT_FALSE(e.GetComponent<engine::Renderer>()->enabled);
  EXPECT_FALSE(e.FindChild("StandardVFX")->ActiveSelf());
  EXPECT_TRUE(e.FindChild("ForcedVFX")->ActiveSelf());
  // Turning forced also lifts the damage to the maximum, without any plank hit.
  EXPECT_EQ(ball->startForce, ball->maxForce);
}

TEST(Ball, ASpawnedBallStartsForcedWhenTheCommonDamageIsAtItsMaximum) {
  BallRig rig;
  auto* ctl = static_cast<game::BallController*>(rig.controller);
  // Set before the spawn, because the ball compares the common damage with its maximum when it
  // starts, which happens in the frame that Spawn runs.
  ctl->startForce = 50;  // the ball template's maxForce
  auto* ball = rig.Spawn();
  EXPECT_TRUE(ball->startWithIncreasedBallForce);
}

TEST(Ball2048, TheTimedForceRaiseLastsSevenSecondsUnlessForcedForGood) {
  for (bool forcedMeanwhile : {false, true}) {
    BallRig rig("2048.json");
    auto* ball = rig.Spawn<game::Ball2048>();
    // Doubles the force from 2 to 4 and hides the body for a limited time. Turning forced has the
    // same visible result but lasts, so the two must not undo each other.
    ball->IncreaseBallForce();
    EXPECT_EQ(ball->force, 4);
    EXPECT_FALSE(ball->GetEntity().GetComponent<engine::Renderer>()->enabled);
    rig.g.Run(100, kStep);
    if (forcedMeanwhile) ball->StartWithIncreasedBallForce();
    // 100 + 249 frames are 6.98 s after the raise, just before the end; one more frame makes 7 s.
    rig.g.Run(249, kStep);
    EXPECT_EQ(ball->force, 4);
    rig.g.Run(1, kStep);
    // The timer's end may take back only its own raise. A ball forced at 2 s keeps force 4 and its
    // hidden body.
    EXPECT_EQ(ball->force, forcedMeanwhile ? 4 : 2) << "7 s after the raise";
    EXPECT_EQ(ball->GetEntity().GetComponent<engine::Renderer>()->enabled, !forcedMeanwhile);
  }
}

TEST(Ball2048, APlankHitPastTheTopSpeedTurnsTheBallForced) {
  BallRig rig("2048.json");
  auto* ball = rig.Spawn<game::Ball2048>();
  // From 19 a further step would pass the top speed, so the speed stays as it is and the ball
  // turns forced instead.
  ball->startSpeed = 19;
  ball->OnContactBegin(BallRig::Contact(rig.Surface("Plank"), {{0, 0, 1}}));
  EXPECT_FLOAT_EQ(ball->startSpeed, 19);
  EXPECT_TRUE(ball->startWithIncreasedBallForce);
  EXPECT_EQ(ball->force, 4);
  EXPECT_TRUE(rig.g.TraceLines("haptic").empty()) << "number-cube balls play no haptics";
}

TEST(Ball2048, ALevelBallStartsAtTheFirstPress) {
  BallRig rig("2048.json");
  auto* ball = rig.Spawn<game::Ball2048>();
  // Without the flag the ball counts as one of the level's own, and here the first press is what
  // starts it. The step before the press shows that it waits.
  ball->instantiatedBall = false;
  rig.Step();
  EXPECT_FALSE(ball->startMovement);
  rig.g.E().GetInput().QueueDown({10, 10});
  rig.Step();
  EXPECT_TRUE(ball->startMovement);
}
