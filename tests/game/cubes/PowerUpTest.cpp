// Power-up cubes and their effects: collection by a ball (in flight too) and at the failure line,
// the hand-over of a ball at the line, the four effects, the stacking of the timer widgets, the
// refusals, the random removal of landed cubes only, and the cube thrower.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cubes/EnemyThrower.h"
#include "cubes/PowerUpQuestion.h"
#include "game/cubes/CubeArena.h"
#include "platform/ui/RectTransform.h"

using cube_tests::CubeArena;
using game::PowerUpType;

namespace {

// The anchored y of every timer widget shown, in creation order.
std::vector<float> TimerPlaces(const CubeArena& a) {
  std::vector<float> out;
  // Only active entities are visited, so a "Timer" that is switched off adds no entry. Callers
  // compare the whole vector, which checks the number of widgets as well as their heights.
  a.s->ForEachActive([&](engine::Entity* e) {
    if (e->Name() == "Timer")
      out.push_back(e->GetComponent<engine::RectTransform>()->anchoredPosition.y);
  });
  return out;
}

// A number-cube ball in play, spawned by the level's controller.
game::Ball2048& SpawnBall(CubeArena& a, float x) {
  // The controller keeps only one spawned ball in instantietedBall, so it is read straight after
  // the spawn. A later call puts another ball there, which is why callers hold on to the returned
  // reference.
  a.s->Find("BallController")
      ->GetComponent<game::Ball2048Controller>()
      ->InstantiateBall({x, 0.3f, 0});
  engine::Entity* e =
      a.s->Find("BallController")->GetComponent<game::Ball2048Controller>()->instantietedBall.Get();
  // This frame advances game time, so a test that measures from a start time has to take that time
  // after spawning its balls.
  a.g.Run(1, CubeArena::kDt);
  return *e->GetComponent<game::Ball2048>();
}

// Calls the contact handler directly with the "Cells" entity, so a cube counts as landed at once,
// without being thrown or waiting for the physics. Taking a ThrownCube lets it serve the power-up
// and the number cubes alike.
void Land(CubeArena& a, game::ThrownCube& cube) {
  cube.OnContactBegin(CubeArena::Contact(a.s->Find("Cells")));
}

}  // namespace

TEST(PowerUp2048, ABallCollectsItInFlightAndTheExtraBallAppearsWhereItWas) {
  CubeArena a([](CubeArena& arena) { arena.PowerUp().throwDelay = 0.1f; });
  game::PowerUp2048& cube = a.PowerUp();
  a.RunUntil([&] { return cube.startRotation; });
  a.Run(0.25f);
  ASSERT_FALSE(cube.cellsCollided) << "still in the air";
  // Place and reference are saved before the contact because the cube is gone one frame later, and
  // reading through `cube` then would touch a destroyed object. The reference can still be tested,
  // as it turns false.
  const engine::Vec3 at = cube.GetEntity().Position();
  engine::EntityRef ref = cube.GetEntity().Ref();
  cube.OnContactBegin(CubeArena::Contact(a.Ball()));
  EXPECT_EQ(a.Lines("raise", R"("onColliderPowerUp","args":["ExtraBall",{"entity":"PowerUp")"), 1);
  // The closing quote after Ball keeps names such as "BallController" from matching.
  EXPECT_EQ(a.Lines("raise", R"({"entity":"Ball")"), 1) << "the collecting ball is handed over";
  a.g.Run(1, CubeArena::kDt);
  EXPECT_FALSE(ref) << "collected and gone";
  EXPECT_EQ(a.Count("Burst"), 1);
  EXPECT_EQ(a.Counter().enemiesCount, 2) << "a power-up is not one of the level's enemies";
  std::vector<engine::Entity*> balls = a.s->FindAllWithTag("Ball");
  ASSERT_EQ(balls.size(), 1u);
  // Spawned at the power-up's x and z, at the height of the extra-ball template (2), falling.
  EXPECT_NEAR(balls[0]->Position().x, at.x, 0.3f);
  EXPECT_NEAR(balls[0]->Position().z, at.z, 0.3f);
  // The upper bound shows that the ball has already begun to fall, the lower one that it started
  // near 2 and not at the cube's own height.
  EXPECT_LT(balls[0]->Position().y, 2.f);
  EXPECT_GT(balls[0]->Position().y, 1.5f);
}

TEST(PowerUp2048, LandsOnceIsNotPushedByThePlankAndIsCollectedOnlyOnce) {
  CubeArena a;
  game::PowerUp2048& cube = a.PowerUp();
  Land(a, cube);
  Land(a, cube);
  EXPECT_TRUE(cube.startMoving);
  EXPECT_TRUE(cube.scaleSequence.IsActive());
  a.g.Run(1, CubeArena::kDt);
  EXPECT_EQ(a.Count("Burst"), 1) << "two floor contacts, one burst";
  EXPECT_NEAR(cube.movingSpeed, 0.25f, 1e-6f);
  // Gravity would change the velocity during the two frames below. With it off, a velocity of
  // exactly zero shows that the plank contact gave no push.
  cube.rb->SetUseGravity(false);
  cube.OnContactBegin(CubeArena::Contact(a.s->Find("Plank")));
  a.g.Run(2, 0.02f);
  EXPECT_EQ(cube.rb->Velocity(), (engine::Vec3{0, 0, 0})) << "no push-back";
  cube.OnContactBegin(CubeArena::Contact(a.Ball()));
  // No frame runs between the ball contact and this trigger, so the cube still exists when the
  // line reports it. The second grant has to be refused by the cube's own state, not by its
  // removal.
  cube.OnTriggerEnter(CubeArena::Trigger(a.Line()));
  EXPECT_EQ(a.Raises("onColliderPowerUp"), 1) << "a ball and the line in one step grant once";
}

TEST(PowerUp2048, AtTheLineTheForcePowerUpHandsOverABallAndTheOthersTheLine) {
  struct Case {
    PowerUpType type;
    bool ballInPlay;
    const char* collecting;  // the entity handed over
  };
  const Case cases[] = {
      {PowerUpType::ExtraBall, true, "CrossLine"},
      {PowerUpType::DeleteRandomEnemy, true, "CrossLine"},
      {PowerUpType::LengthenPlank, true, "CrossLine"},
      {PowerUpType::IncreaseBallForce, true, "Ball"},
      {PowerUpType::IncreaseBallForce, false, "CrossLine"},  // no ball to hand over
  };
  // Each case builds its own arena, so the counts of raises start from zero and no effect carries
  // over to the next case.
  for (const Case& c : cases) {
    const std::string what =
        std::string(engine::EnumNames<PowerUpType>::names[static_cast<size_t>(c.type)]) +
        (c.ballInPlay ? " with a ball" : " without a ball");
    CubeArena a([&](CubeArena& arena) { arena.PowerUp().powerUpType = c.type; });
    game::Ball2048* ball = c.ballInPlay ? &SpawnBall(a, 2) : nullptr;
    // The foreign volume has to come first: once the line has collected the cube, a later trigger
    // would raise nothing whatever volume it came from.
    a.PowerUp().OnTriggerEnter(CubeArena::Trigger(a.Other("Ricocheted")));
    EXPECT_EQ(a.Raises("onColliderPowerUp"), 0) << what << ": another volume is ignored";
    a.PowerUp().OnTriggerEnter(CubeArena::Trigger(a.Line()));
    // This pattern stops inside the cube's argument, so it fixes the type and the cube but not the
    // collector. The next check begins with the brace that closes the cube's argument and so reads
    // the entity after it.
    EXPECT_EQ(
        a.Lines("raise", std::string(R"("onColliderPowerUp","args":[")") +
                             engine::EnumNames<PowerUpType>::names[static_cast<size_t>(c.type)] +
                             R"(",{"entity":"PowerUp","id":)"),
        1)
        << what;
    EXPECT_EQ(a.Lines("raise", std::string(R"(},{"entity":")") + c.collecting + "\""), 1) << what;
    if (ball) {
      // Checked before another frame runs, so the force must change during the raise itself: from
      // 2 to 4 for the force power-up, while the other types leave a ball in play at 2.
      EXPECT_EQ(ball->force, c.type == PowerUpType::IncreaseBallForce ? 4 : 2) << what;
    }
    a.g.Run(1, CubeArena::kDt);
    EXPECT_FALSE(a.s->Find("PowerUp")) << what << ": collected at the line";
  }
}

TEST(PowerUp2048, AThrownPowerUpThatCreepsIntoTheLineIsGrantedThere) {
  // Through the physics world: thrown from the launch point, it lands, creeps (fast, to keep the
  // test short) and is granted when it enters the line's trigger volume, handing over the line.
  CubeArena a([](CubeArena& arena) {
    arena.PowerUp().throwDelay = 0.1f;
    arena.PowerUp().movingSpeed = 2;
  });
  game::PowerUp2048& cube = a.PowerUp();
  // The wait for the collection below must test this reference, since `cube` dangles as soon as
  // the entity is destroyed.
  const engine::EntityRef ref = cube.GetEntity().Ref();
  a.RunUntil([&] { return cube.cellsCollided; });
  EXPECT_EQ(a.Raises("onColliderPowerUp"), 0) << "landing grants nothing";
  a.RunUntil([&] { return !ref; });
  EXPECT_EQ(a.Lines("raise", R"("onColliderPowerUp","args":["ExtraBall",{"entity":"PowerUp")"), 1);
  EXPECT_EQ(a.Lines("raise", R"(},{"entity":"CrossLine")"), 1) << "the line is the collector";
  EXPECT_EQ(a.Count("Burst"), 2) << "the landing and the collection";
  EXPECT_EQ(a.s->FindAllWithTag("Ball").size(), 1u) << "the extra ball";
  EXPECT_EQ(a.Raises("onLevelFailed"), 0) << "a power-up is no enemy at the line";
}

TEST(PowerUpController, TimersStackBelowTheAnchorAndKeepTheirPlaces) {
  // The timer template stands at y = -300: its widgets go 150 apart below it.
  CubeArena a;
  game::PowerUpController& applier = a.Applier();
  engine::Entity& plank = *a.s->Find("Plank");
  game::PlayerMovement& player = *a.s->Find("Player")->GetComponent<game::PlayerMovement>();
  game::Ball2048& ball = SpawnBall(a, 2);
  const engine::EntityRef cube = a.s->Find("PowerUp")->Ref();
  const double t0 = a.g.E().Time();
  // Times are absolute from t0, not pauses added to each other, so the single frames run in
  // between don't shift later checks. The 1e-6 absorbs rounding in the summed frame times, and a
  // moment already past returns at once.
  auto at = [&](double t) { a.RunUntil([&] { return a.g.E().Time() >= t0 + t - 1e-6; }); };

  applier.StartPowerUp(PowerUpType::LengthenPlank, cube, {});
  // The player's limit changes at once, before any frame, while the plank's width takes 0.5 s to
  // follow.
  EXPECT_EQ(player.xMax, 2.4f);
  at(0.5);
  EXPECT_NEAR(plank.LocalScale().x, 2.4f, 1e-4f) << "stretched in 0.5 s";
  EXPECT_EQ(plank.LocalScale().y, 0.35f) << "only the x-scale";
  at(2);
  applier.StartPowerUp(PowerUpType::IncreaseBallForce, cube, ball.GetEntity().Ref());
  a.g.Run(1, CubeArena::kDt);
  // A place follows from the count including the new timer: -300 - 150 * 1 = -450 for the first
  // and -300 - 150 * 2 = -600 for the second.
  EXPECT_EQ(TimerPlaces(a), (std::vector<float>{-450, -600}));
  EXPECT_EQ(applier.instantiatedTimers, 2);
  EXPECT_EQ(ball.force, 4);
  // Both effects are still running here, the plank until 7 s and the force until 9 s. A repeat
  // must neither add a widget nor raise the count, or the next timer would be placed too low.
  applier.StartPowerUp(PowerUpType::LengthenPlank, cube, {});
  applier.StartPowerUp(PowerUpType::IncreaseBallForce, cube, ball.GetEntity().Ref());
  a.g.Run(1, CubeArena::kDt);
  EXPECT_EQ(applier.instantiatedTimers, 2) << "both refused while they run";

  // Just past the 7 s of the plank effect started at 0. The force effect started at 2 and has
  // about 2 s left.
  at(7.1);
  EXPECT_EQ(applier.instantiatedTimers, 1);
  EXPECT_FALSE(applier.lenghtenPlankStarted);
  EXPECT_EQ(player.xMax, 3.f) << "the player's range comes back";
  at(7.7);
  EXPECT_NEAR(plank.LocalScale().x, 1.6f, 1e-4f) << "the plank is back in 0.5 s";
  EXPECT_EQ(TimerPlaces(a), (std::vector<float>{-600})) << "the force timer stays where it was";

  at(8);
  applier.StartPowerUp(PowerUpType::LengthenPlank, cube, {});
  a.g.Run(1, CubeArena::kDt);
  // The expired timer lowered the count to 1, so the new one makes it 2 and lands at -600, on top
  // of the force timer. The place comes from the count alone, not from a search for a free slot,
  // so -450 stays empty.
  EXPECT_EQ(TimerPlaces(a), (std::vector<float>{-600, -600})) << "the count is 2 again";
  // The force effect has ended at 2 + 7 = 9 s. The widget still listed belongs to the plank effect
  // started at 8, which runs until 15.
  at(9.1);
  EXPECT_EQ(applier.instantiatedTimers, 1);
  EXPECT_FALSE(applier.increaseBallForceStarted);
  EXPECT_EQ(ball.force, 2);
  EXPECT_EQ(TimerPlaces(a), (std::vector<float>{-600}));
}

TEST(PowerUpController, TheForcePowerUpSkipsABallForcedForGoodAndTakesAnOrdinaryOne) {
  CubeArena a;
  game::PowerUpController& applier = a.Applier();
  game::Ball2048& forced = SpawnBall(a, 2);
  game::Ball2048& plain = SpawnBall(a, -2);
  forced.StartWithIncreasedBallForce();
  const engine::EntityRef cube = a.s->Find("PowerUp")->Ref();
  // A refusal has to leave no trace, neither the started flag nor a widget. Otherwise the later
  // request for the ordinary ball would be turned away as already running.
  applier.StartPowerUp(PowerUpType::IncreaseBallForce, cube, forced.GetEntity().Ref());
  a.g.Run(1, CubeArena::kDt);
  EXPECT_FALSE(applier.increaseBallForceStarted);
  EXPECT_TRUE(TimerPlaces(a).empty());
  applier.StartPowerUp(PowerUpType::IncreaseBallForce, cube, a.s->Find("Cells")->Ref());
  EXPECT_FALSE(applier.increaseBallForceStarted) << "an entity without a ball does nothing";
  applier.StartPowerUp(PowerUpType::IncreaseBallForce, cube, plain.GetEntity().Ref());
  a.g.Run(1, CubeArena::kDt);
  EXPECT_TRUE(applier.increaseBallForceStarted);
  EXPECT_EQ(plain.force, 4);
  EXPECT_EQ(TimerPlaces(a).size(), 1u);
  EXPECT_EQ(a.Lines("raise", "onColliderPowerUp"), 0) << "the applier raises nothing itself";
}

TEST(PowerUpController, DeleteRandomEnemyTakesOnlyLandedCubes) {
  // The pick is random, so one run could pass by luck. Twelve fixed seeds vary it and keep a
  // failure repeatable, with the seed named in the message.
  for (int seed = 1; seed <= 12; ++seed) {
    CubeArena a;
    a.g.E().GetRandom().SetSeed(static_cast<uint64_t>(seed));
    const engine::EntityRef cube = a.s->Find("PowerUp")->Ref();
    a.Applier().StartPowerUp(PowerUpType::DeleteRandomEnemy, cube, {});
    a.g.Run(1, CubeArena::kDt);
    EXPECT_EQ(a.Counter().enemiesCount, 2) << "seed " << seed << ": every cube is still in the air";
    Land(a, a.Cube("Other"));
    a.g.Run(1, CubeArena::kDt);
    // Counted after the landing, which makes a burst of its own, so that any increase from here on
    // would come from the removal.
    const int bursts = a.Count("Burst");
    a.Applier().StartPowerUp(PowerUpType::DeleteRandomEnemy, cube, {});
    a.g.Run(1, CubeArena::kDt);
    EXPECT_TRUE(a.s->Find("Cube")) << "seed " << seed << ": the waiting cube is never taken";
    // The removal is conditional because a request may end without taking a cube even though
    // "Other" has landed. What must hold for every seed is that "Cube" stays, and that a removal,
    // if it happens, is counted.
    if (!a.s->Find("Other")) {
      EXPECT_EQ(a.Counter().enemiesCount, 1) << "seed " << seed << ": its removal is counted";
      EXPECT_EQ(a.Count("Burst"), bursts) << "seed " << seed << ": it vanishes without a burst";
    }
    EXPECT_EQ(a.Raises("onAddScore"), 0) << "seed " << seed;
  }
}

TEST(PowerUpController, DeletingTheLastLiveCubeWinsTheLevel) {
  CubeArena a;
  // The counter is set to 1 although two cubes stand in the arena. With both landed, whichever one
  // is picked brings the count to 0 and wins the level, so the outcome doesn't depend on the seed.
  a.Counter().enemiesCount = 1;
  Land(a, a.Cube());
  Land(a, a.Cube("Other"));
  a.Applier().StartPowerUp(PowerUpType::DeleteRandomEnemy, a.s->Find("PowerUp")->Ref(), {});
  a.g.Run(1, CubeArena::kDt);
  EXPECT_EQ(a.s->FindAllWithTag("Enemy").size(), 1u) << "one cube went";
  EXPECT_EQ(a.Raises("onLevelSuccess"), 1);
}

TEST(PowerUpQuestion, SpinsAndBobsWithoutEnd) {
  CubeArena a;
  engine::Entity& mark = *a.s->Find("Question");
  float low = 1e9f, high = -1e9f;
  std::vector<float> headings;
  // 512 frames, with a heading taken on every sixteenth, give 32 samples for the spin, while the
  // height is followed on every frame.
  for (int i = 0; i < 8 * 64; ++i) {
    a.g.Run(1, CubeArena::kDt);
    low = std::min(low, mark.LocalPosition().y);
    high = std::max(high, mark.LocalPosition().y);
    if (i % 16 == 15) headings.push_back(mark.Rotation().ToEuler().y);
  }
  EXPECT_NEAR(high, 0.2f, 0.01f) << "bobs between 0.2 and -0.2 on its local y";
  EXPECT_NEAR(low, -0.2f, 0.01f);
  // A full turn must show headings in the far half and also near zero. A mark that stands still
  // fails one of the two checks. The second accepts both ends of the range because the angle
  // wraps, so 350 and 10 are both near zero.
  EXPECT_GT(
      std::count_if(headings.begin(), headings.end(), [](float y) { return y > 90 && y < 270; }),
      0);
  EXPECT_GT(
      std::count_if(headings.begin(), headings.end(), [](float y) { return y < 45 || y > 315; }),
      0);
  a.s->Destroy(a.s->Find("PowerUp"));
  a.g.Run(2, CubeArena::kDt);
  // The count covers the whole engine, so a single tween left running on the destroyed mark would
  // show here.
  EXPECT_EQ(a.g.E().GetTweens().ActiveCount(), 0u) << "its tweens went with it";
}

TEST(EnemyThrower, HidesItsListAtItsPlaceAndLogsThrowItsDelayAfterTheTap) {
  struct Case {
    const char* what;
    std::vector<const char*> listed;
  };
  const Case cases[] = {
      {"an empty list", {}},
      {"one cube", {"Cube"}},
      {"a cube listed twice", {"Cube", "Cube"}},
  };
  for (const Case& c : cases) {
    CubeArena a([&](CubeArena& arena) { arena.Cube().throwDelay = 0.25f; }, false);
    engine::Entity* t = nullptr;  // inactive, so not found by name
    for (engine::Entity* root : a.s->Roots())
      if (root->Name() == "Thrower") t = root;
    ASSERT_TRUE(t);
    auto* component = t->GetComponent<game::EnemyThrower>();
    // The list is filled while the thrower is still inactive, because activating it hides the
    // listed cubes at once: the checks below follow with no frame in between.
    for (const char* name : c.listed) component->enemies.push_back(a.s->Find(name)->Ref());
    // Fetched through its parent before the activation, as a hidden cube could no longer be looked
    // up by name in the scene.
    engine::Entity* cube = a.Enemies().FindChild("Cube");
    t->SetActive(true);
    if (!c.listed.empty()) {
      EXPECT_FALSE(cube->ActiveSelf()) << c.what;
      EXPECT_EQ(cube->Position(), t->Position()) << c.what;
    } else {
      EXPECT_TRUE(cube->ActiveSelf()) << c.what;
    }
    a.Run(2.f);
    EXPECT_EQ(a.Lines("log", "\"throw\""), 0) << c.what << ": the level waits for its tap";
    a.Tap();
    // Brackets the delay of 0.5 s after the tap: nothing is logged one frame before it, and
    // exactly one line is there one frame after it, even when a cube is listed twice.
    a.Run(0.5f - CubeArena::kDt);
    EXPECT_EQ(a.Lines("log", "\"throw\""), 0) << c.what;
    a.Run(2 * CubeArena::kDt);
    EXPECT_EQ(a.Lines("log", "\"throw\""), 1) << c.what;
    // By now about 0.5 s have passed since the tap, twice the cube's throwDelay of 0.25 s, so a
    // cube left active has begun its throw. Only the empty list leaves it active.
    EXPECT_EQ(cube->GetComponent<game::Enemy2048>()->startRotation, c.listed.empty())
        << c.what << ": a hidden cube is never thrown";
  }
}

TEST(PowerUpController, APlankPowerUpWhileThePlankShrinksBackLeavesItItsOwnWidthInTheEnd) {
  // The first lengthening ends at 7 s and the plank shrinks back over 0.5 s; a second plank
  // power-up 7.25 s in finds it half-way and must still give it back its authored width.
  CubeArena a;
  game::PowerUpController& applier = a.Applier();
  engine::Entity& plank = *a.s->Find("Plank");
  game::PlayerMovement& player = *a.s->Find("Player")->GetComponent<game::PlayerMovement>();
  // Width and range are read before the first power-up, as these are the values that must return.
  // Taken at the second one, the width would be that of a half-shrunk plank.
  const engine::Vec3 authored = plank.LocalScale();
  const float xMax = player.xMax;
  const engine::EntityRef cube = a.s->Find("PowerUp")->Ref();
  const double t0 = a.g.E().Time();
  auto at = [&](double t) { a.RunUntil([&] { return a.g.E().Time() >= t0 + t - 1e-6; }); };

  applier.StartPowerUp(PowerUpType::LengthenPlank, cube, {});
  at(7.25);
  // The started flag clears when the effect ends at 7 s, not when the shrinking ends at 7.5 s. In
  // that gap a second power-up is accepted while the plank is still wider than authored.
  ASSERT_FALSE(applier.lenghtenPlankStarted);
  ASSERT_GT(plank.LocalScale().x, authored.x) << "still shrinking";
  ASSERT_LT(plank.LocalScale().x, 2.4f);
  applier.StartPowerUp(PowerUpType::LengthenPlank, cube, {});
  EXPECT_TRUE(applier.lenghtenPlankStarted) << "the second one is taken";
  at(7.8);
  EXPECT_NEAR(plank.LocalScale().x, 2.4f, 1e-4f);
  // The second effect ends at 7.25 + 7 = 14.25 s and the plank needs 0.5 s more, until 14.75, so
  // at 15 it must be at rest.
  at(15);
  EXPECT_NEAR(plank.LocalScale().x, authored.x, 1e-4f);
  EXPECT_EQ(plank.LocalScale().y, authored.y);
  EXPECT_EQ(player.xMax, xMax);
}
