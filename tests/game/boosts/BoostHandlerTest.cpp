// The boost effects: the plank lengthening refused while one runs, the lightning's random picks,
// the bomb's blast per collider, the consumed force pickup, and the level-data check of pickups.

#include <gtest/gtest.h>

#include <string>

#include "enemies/Enemy.h"
#include "game/boosts/BoostField.h"
#include "hud/PowerUpTimer.h"
#include "platform/anim/Animator.h"
#include "platform/ui/RectTransform.h"
#include "player/BallController.h"
#include "player/PlayerMovement.h"

using boost_tests::BoostField;

namespace {

// One frame, 1/64 s, as a double. It is exact in binary, so adding whole frames to a time gives no
// rounding error.
constexpr double kFrame = BoostField::kDt;

// Finds the timer widgets present in the scene right now, so a test can count them again after
// each step.
std::vector<game::PowerUpTimer*> Timers(const BoostField& f) {
  return f.s->FindObjectsOfType<game::PowerUpTimer>();
}

}  // namespace

// Follows one lengthening through its whole life and drops a second pickup into the middle of it.
// If the second one restarted or stacked anything, the widget count, the timer counter or the end
// time would differ.
TEST(BoostHandler, ASecondPlankBoostDuringTheFirstIsIgnored) {
  BoostField f;
  auto* player = f.s->Find("Player")->GetComponent<game::PlayerMovement>();
  engine::Entity& plank = *f.s->Find("Plank");
  const engine::Vec3 authored = plank.LocalScale();
  f.Grant(game::BoostType::LengthenPlank);
  // The grant raises the event directly and the handler acts within that call, so the range and
  // the flag are checked before a frame has run.
  const double first = f.g.E().Time();
  EXPECT_FLOAT_EQ(player->xMax, 3.7f);
  EXPECT_TRUE(f.Handler().lenghtenPlankStarted);
  // Comes to 33 frames: 32 for the 0.5 s of stretching and one to spare.
  f.Run(0.5f + static_cast<float>(kFrame));
  EXPECT_FLOAT_EQ(plank.LocalScale().x, 2.4f) << "the absolute x-scale, in 0.5 s";
  EXPECT_EQ(plank.LocalScale().y, authored.y);
  ASSERT_EQ(Timers(f).size(), 1u);
  EXPECT_EQ(Timers(f)[0]->text.Get()->text, "2x Plank");
  const auto* anchor = f.Handler().powerUpTimer.Get()->GetComponent<engine::RectTransform>();
  const auto* shown = Timers(f)[0]->GetEntity().GetComponent<engine::RectTransform>();
  EXPECT_EQ(shown->anchoredPosition.x, anchor->anchoredPosition.x);
  EXPECT_EQ(shown->anchoredPosition.y, anchor->anchoredPosition.y - 220) << "one place below";

  // At 3 s the first boost still has 4 s left, so this pickup must be refused.
  f.RunUntil([&] { return f.g.E().Time() - first >= 3; });
  f.Grant(game::BoostType::LengthenPlank);
  EXPECT_EQ(Timers(f).size(), 1u) << "no second widget";
  EXPECT_EQ(f.Handler().instantiatedTimers, 1);

  // 7 s after the first, not the second: the player's range and the plank come back.
  f.RunUntil([&] { return f.g.E().Time() - first >= 7 - kFrame / 2; });
  // The wait above ends half a frame early to allow for rounding; this extra frame lets the
  // handler's 7 s delay run out before the checks.
  f.Run(static_cast<float>(kFrame));
  EXPECT_FLOAT_EQ(player->xMax, 3.f);
  EXPECT_FALSE(f.Handler().lenghtenPlankStarted);
  EXPECT_EQ(f.Handler().instantiatedTimers, 0);
  f.Run(0.5f + static_cast<float>(kFrame));
  EXPECT_FLOAT_EQ(plank.LocalScale().x, authored.x);
  EXPECT_TRUE(Timers(f).empty()) << "the widget removed itself after its 7 s";
  // Ends about 10.5 s after the first pickup. A second boost wrongly taken at 3 s would have run
  // out at 10 s, so a late change to width or range would show here.
  f.Run(3);
  EXPECT_FLOAT_EQ(plank.LocalScale().x, authored.x) << "the second pickup left nothing behind";
  EXPECT_FLOAT_EQ(player->xMax, 3.f);
}

// Guards against taking the plank's current width as the one to restore: the second pickup finds
// it wider than authored, and restoring that value would leave it too wide for good.
TEST(BoostHandler, APlankBoostWhileThePlankShrinksBackLeavesItItsOwnWidthInTheEnd) {
  // The first lengthening ends at 7 s and the plank shrinks back over 0.5 s; a second plank
  // pickup 7.25 s in finds it half-way and must still give it back its authored width.
  BoostField f;
  auto* player = f.s->Find("Player")->GetComponent<game::PlayerMovement>();
  engine::Entity& plank = *f.s->Find("Plank");
  const engine::Vec3 authored = plank.LocalScale();
  const float xMax = player->xMax;
  f.Grant(game::BoostType::LengthenPlank);
  f.Run(7.25f);
  // The flag clears at 7 s, before the 0.5 s shrink is over, which is why a pickup at 7.25 s is
  // accepted.
  ASSERT_FALSE(f.Handler().lenghtenPlankStarted);
  ASSERT_GT(plank.LocalScale().x, authored.x) << "still shrinking";
  ASSERT_LT(plank.LocalScale().x, 2.4f);
  f.Grant(game::BoostType::LengthenPlank);
  EXPECT_TRUE(f.Handler().lenghtenPlankStarted) << "the second one is taken";
  f.Run(0.5f + static_cast<float>(kFrame));
  EXPECT_FLOAT_EQ(plank.LocalScale().x, 2.4f);
  EXPECT_FLOAT_EQ(player->xMax, 3.7f);
  // Together with the 33 frames before it, this is just over 8 s after the second pickup, past its
  // 7 s and the 0.5 s shrink.
  f.Run(7.5f);
  EXPECT_FLOAT_EQ(plank.LocalScale().x, authored.x);
  EXPECT_EQ(plank.LocalScale().y, authored.y);
  EXPECT_FLOAT_EQ(player->xMax, xMax);
}

// Candidates are found by tag, so a decoy can be picked but has no enemy component to strike.
// Without decoys all 40 picks must hit; with three, both hits and misses must occur.
TEST(BoostHandler, LightningStrikesTheOneEnemyOnlyWhenARandomPickLandsOnIt) {
  struct Case {
    int decoys;  // active "Enemy"-tagged entities without an enemy component
    bool someStrike, someMiss;
  };
  for (const Case& c : {Case{0, true, false}, Case{3, true, true}}) {
    BoostField f;
    // Leaves Twin as the one active entity that has an enemy component.
    f.s->Find("Far")->SetActive(false);
    game::Enemy& enemy = *f.s->Find("Twin")->GetComponent<game::Enemy>();
    for (int i = 0; i < c.decoys; ++i) f.s->CreateEntity("Decoy")->SetTag("Enemy");
    // With even picks among four candidates, 40 tries without a single strike have a chance of
    // (3/4)^40, about 1 in 100,000.
    constexpr int kTries = 40;
    for (int i = 0; i < kTries; ++i) f.Grant(game::BoostType::KillingRandomEnemy);
    // The list holds 1 or 4 entries even after 40 grants, so it must not grow from one grant to
    // the next.
    EXPECT_EQ(static_cast<int>(f.Handler().enemies.size()), c.decoys + 1);
    const auto strikes = f.Lines("spawn", "lightning.json");
    EXPECT_EQ(!strikes.empty(), c.someStrike) << c.decoys << " decoys";
    EXPECT_EQ(static_cast<int>(strikes.size()) < kTries, c.someMiss) << c.decoys << " decoys";
    // The checks above don't stop the test, so this keeps strikes[0] from reading an empty vector.
    if (strikes.empty()) continue;
    EXPECT_NE(strikes[0].find("\"position\":[3,0,3]"), std::string::npos) << strikes[0];
    // Lightning kills without going through damage: the enemy is marked dead while its health
    // stays full and no score is raised.
    EXPECT_TRUE(enemy.enemyDied);
    EXPECT_EQ(enemy.health, 100) << "no damage";
    EXPECT_TRUE(f.Lines("raise", "onAddScore").empty()) << "no score";
    const engine::Entity* fx = f.s->Find("Lightning");
    ASSERT_NE(fx, nullptr);
    EXPECT_NEAR(fx->LocalEulerAngles().y, 45, 1e-3) << "with the template's own rotation";
    // Each strike raised the enemy's death again.
    EXPECT_EQ(static_cast<int>(f.Lines("raise", "onEnemyDie").size()),
              static_cast<int>(strikes.size()));
    // No frame has run since the grants, so the effects share one spawn time and one wait covers
    // the removal of them all.
    f.Run(4 + static_cast<float>(kFrame));
    EXPECT_EQ(f.Lines("destroy", "lightning.json").size(), strikes.size()) << "gone after 4 s";
    EXPECT_TRUE(enemy.GetEntity().GetComponent<engine::Animator>()->GetBool("Die"))
        << "its death animation follows 0.8 s after the strike";
  }
}

// Inactive enemies are no candidates, so the handler has to cope with a random pick from an empty
// list.
TEST(BoostHandler, LightningWithNoEnemyDoesNothing) {
  BoostField f;
  f.s->Find("Twin")->SetActive(false);
  f.s->Find("Far")->SetActive(false);
  f.Grant(game::BoostType::KillingRandomEnemy);
  EXPECT_TRUE(f.Handler().enemies.empty());
  EXPECT_TRUE(f.Lines("spawn", "lightning.json").empty());
}

// Damage is dealt per collider, not per enemy: Twin's two colliders cost it 2 x 20 and leave 60
// health, and score is raised once for each hit.
TEST(BoostHandler, TheBombHitsEveryEnemyColliderInRangeOnce) {
  BoostField f;
  game::Enemy& twin = *f.s->Find("Twin")->GetComponent<game::Enemy>();
  game::Enemy& far = *f.s->Find("Far")->GetComponent<game::Enemy>();
  f.Run(static_cast<float>(kFrame));  // the enemies' colliders are in the world
  // Twin's origin is about 1.3 units from this point, Far's about 6.1.
  f.Grant(game::BoostType::Bomb, {3, 0.84f, 4});
  EXPECT_EQ(twin.health, 100 - 2 * 20) << "two colliders in the sphere, two hits";
  EXPECT_EQ(far.health, 100) << "out of range";
  EXPECT_EQ(f.Lines("raise", "onAddScore\",\"args\":[20]").size(), 2u);
  ASSERT_EQ(f.Lines("spawn", "explosion.json").size(), 1u);
  EXPECT_NE(f.Lines("spawn", "explosion.json")[0].find("[3,0.84,4]"), std::string::npos);
  f.Run(4 + static_cast<float>(kFrame));
  EXPECT_EQ(f.Lines("destroy", "explosion.json").size(), 1u);

  // The handler reads both fields when the bomb goes off. From the new centre each enemy is about
  // 3.1 units away, and 100 damage is enough for Far's full health as well as Twin's remaining 60.
  f.Handler().bombRadius = 10;
  f.Handler().bombDamage = 100;
  f.Grant(game::BoostType::Bomb, {0, 0.84f, 3});
  EXPECT_TRUE(twin.enemyDied);
  EXPECT_TRUE(far.enemyDied);
}

// This kind still goes through the whole collection, with burst, event and removal, but must
// change neither balls, range, timers nor score.
TEST(BoostHandler, AnIncreaseBallForcePickupIsConsumedWithoutEffect) {
  BoostField f;
  auto* player = f.s->Find("Player")->GetComponent<game::PlayerMovement>();
  auto* controller = f.s->Find("BallController")->GetComponent<game::BallController>();
  game::Boost& pickup = f.Pickup("Force");
  f.Start();
  // Both pickups have landed by now and the first creep is not due until 3 s, so no other burst
  // can disturb the count.
  f.Run(2);
  // A ball touches it, as the physics reports it.
  engine::Entity* ball = f.s->CreateEntity("Ball");
  ball->SetTag("Ball");
  engine::Collision hit;
  hit.other = ball;
  // The handle can be asked after the entity is gone, whereas the pickup reference must not be
  // used once the frame below has run.
  const engine::EntityRef ref = pickup.GetEntity().Ref();
  // Taken after the landings, so that only the collection's burst adds to it.
  const size_t bursts = f.Lines("spawn", "burst.json").size();
  pickup.OnContactBegin(hit);
  pickup.OnContactBegin(hit);  // a second contact in the same step grants nothing more
  f.Run(static_cast<float>(kFrame));
  EXPECT_FALSE(ref.Get()) << "consumed";
  EXPECT_EQ(f.Lines("spawn", "burst.json").size(), bursts + 1);
  ASSERT_EQ(f.Lines("raise", "onCollisionBoost").size(), 1u);
  EXPECT_NE(f.Lines("raise", "onCollisionBoost")[0].find("IncreaseBallForce"), std::string::npos);
  EXPECT_EQ(controller->ballCount, 0);
  EXPECT_FLOAT_EQ(player->xMax, 3.f);
  EXPECT_TRUE(Timers(f).empty());
  EXPECT_TRUE(f.Lines("raise", "onBallIncreaseForce").empty());
  EXPECT_TRUE(f.Lines("raise", "onAddScore").empty());
}

// The field serves just to provide a running engine. LoadScenePath returns the error as text,
// which must name the file, the entity's path and the component.
TEST(Boost, APickupWithoutAWaveDriverAboveItFailsTheLoad) {
  BoostField f;
  const std::string err =
      f.g.E().LoadScenePath(std::string(RICOCHET_FIXTURES_DIR) + "/boosts/orphan.json");
  EXPECT_NE(err.find("orphan.json: entity 'Loose/Stray', component 'Boost': no EnemyHandler"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("Fine"), std::string::npos) << "the pickup under the handler is fine";
}
