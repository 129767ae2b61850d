// The enemy base: the damage step (health, score, bar, death), the boost kill, the plank
// push-back, the warning marker, the removal by the death animation and the vibration set-up.
// Contacts and triggers are handed to the enemy as the physics reports them; time runs through
// the engine.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "enemies/EnemyHealthBar.h"
#include "enemies/ExclamationMark.h"
#include "game/enemies/EnemyArena.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/services/Store.h"

using enemy_tests::EnemyArena;

namespace {

// Hits, pushes, triggers and removes enemies by calling them directly, then checks both the
// immediate result and what follows over time. Most tests start the arena, act on a walker and
// read back its state, while the trace supplies the number of raised events, haptics, spawns and
// removals. The helpers read the bar, the animator flag and the collider. Death has two stages,
// which set the waiting times throughout: the enemy is marked dead first, and its entity goes only
// when the death animation of 1 s has played.
float BarFill(const game::Enemy& enemy) {
  game::EnemyHealthBar* bar = enemy.Bar();
  // The -1 lies outside the range of a fill, so a missing bar cannot be mistaken for an empty one.
  return bar && bar->barImage ? bar->barImage->fillAmount : -1.f;
}

// Reads the animator's flag and not enemyDied, because a boost kill sets the two at different
// times.
bool Dying(const game::Enemy& enemy) {
  return enemy.GetEntity().GetComponent<engine::Animator>()->GetBool("Die");
}

bool ColliderOn(const game::Enemy& enemy) {
  return enemy.GetEntity().GetComponent<engine::BoxCollider>()->Enabled();
}

}  // namespace

TEST(Enemy, TheDamageStepTakesHealthScoresAnimatesTheBarAndKillsAtZero) {
  struct Hit {
    int damage;
    bool bomb;  // ExplodeBomb instead of a ball contact
    int health;
    float barAfter;  // the bar's fill once its animation has played; -1: no bar any more
  };
  struct Case {
    const char* what;
    int health;
    std::vector<Hit> hits;
  };
  // Health is not cut off at 0: force 40 on health 10 leaves -30 and still scores 40. The bar
  // shows health over starting health, so 190 of 200 gives 0.95 and 180 gives 0.9.
  const Case cases[] = {
      {"force 40 on health 10", 10, {{40, false, -30, -1}}},
      {"10, 10 and 180 on 200",
       200,
       {{10, false, 190, 0.95f}, {10, false, 180, 0.9f}, {180, false, 0, -1}}},
      {"exactly 0 kills", 20, {{20, false, 0, -1}}},
      {"the bomb takes the same step", 200, {{50, true, 150, 0.75f}, {150, true, 0, -1}}},
  };
  for (const Case& c : cases) {
    EnemyArena a;
    // This has to come before the start, because the enemy takes its starting health, the divisor
    // for the bar, when the wave activates it.
    a.Walker().health = c.health;
    a.Start();
    a.Run(0.5f);
    game::EnemySimple& enemy = a.Walker();
    ASSERT_EQ(enemy.startHealth, static_cast<float>(c.health)) << c.what;
    ASSERT_EQ(BarFill(enemy), 1.f) << c.what;
    engine::EntityRef bar = enemy.healthBar;
    for (size_t i = 0; i < c.hits.size(); ++i) {
      const Hit& h = c.hits[i];
      const bool last = i + 1 == c.hits.size();
      if (h.bomb) {
        enemy.ExplodeBomb(h.damage);
      } else {
        a.Hit(enemy, h.damage);
      }
      EXPECT_EQ(enemy.health, h.health) << c.what << ", hit " << i;
      // The count covers all raises so far with this damage, so the second hit of 10 in a row
      // expects 2. The formula looks one hit back only; a new case that repeats a damage later on
      // would not fit it.
      EXPECT_EQ(a.Lines("raise", "\"onAddScore\",\"args\":[" + std::to_string(h.damage) + "]"),
                i == 0 || c.hits[i - 1].damage != h.damage ? 1 : 2)
          << c.what << ": the score rises by the full damage";
      EXPECT_EQ(enemy.enemyDied, last) << c.what << ", hit " << i;
      EXPECT_EQ(Dying(enemy), last) << c.what;
      EXPECT_EQ(ColliderOn(enemy), !last) << c.what;
      EXPECT_EQ(a.Raises("onEnemyDie"), last ? 1 : 0) << c.what;
      EXPECT_EQ(a.Lines("haptic", "success"), last ? 1 : 0) << c.what;
      // The wait also stays under the 1 s of the death animation, so the enemy still exists when
      // its bar is read after a killing hit.
      a.Run(0.75f);  // the bar's animation (0.7 s) and the flash (0.15 s) play out
      EXPECT_EQ(BarFill(enemy), h.barAfter) << c.what << ", hit " << i;
    }
    EXPECT_FALSE(bar) << c.what << ": the bar went with the killing hit";
  }
}

TEST(Enemy, TheBaseClassFlashOnlyLogs) {
  EnemyArena a;
  engine::Entity& base = *a.Enemies().FindChild("BaseEnemy");
  base.SetActive(true);
  auto* enemy = base.GetComponent<game::Enemy>();
  enemy->ExplodeBomb(5);
  EXPECT_EQ(enemy->health, 15);
  EXPECT_EQ(a.Lines("log", "\"In a base class\""), 1);
  EXPECT_FALSE(enemy->healthBar) << "the base class makes no bar of its own";
}

TEST(Enemy, TheBoostKillDiesWithoutScoreAndReachesOnlyALiveEntity) {
  enum class Before { kAlive, kDead, kRemovedFirst, kRemovedDuringTheWait };
  struct Case {
    const char* what;
    Before before;
    int dieRaises;  // onEnemyDie raised in all
    bool flashed;   // the boost kill flashed the enemy
  };
  const Case cases[] = {
      {"alive", Before::kAlive, 1, true},
      {"already dead: raised and flashed again", Before::kDead, 2, true},
      {"removed before the routine runs", Before::kRemovedFirst, 0, false},
      {"removed during the wait", Before::kRemovedDuringTheWait, 1, true},
  };
  for (const Case& c : cases) {
    EnemyArena a;
    a.Start();
    a.Run(0.5f);
    game::EnemySimple& enemy = a.Walker();
    // Both references turn false when their entity goes. The plain reference `enemy` does not, so
    // every later use of it is guarded by `ref`.
    engine::EntityRef ref = enemy.GetEntity().Ref();
    engine::EntityRef bar = enemy.healthBar;
    if (c.before == Before::kDead) {
      a.Hit(enemy, 500);
      a.Run(0.25f);  // the flash of the kill is over
    }
    // The boost asks for the routine and runs it on a component of its own.
    engine::Routine boost = enemy.DestoyingViaBoost();
    if (c.before == Before::kRemovedFirst) {
      a.s->Destroy(&enemy.GetEntity());
      a.g.Run(1, EnemyArena::kDt);
    }
    // Taken after any earlier kill, which scored and buzzed itself, so that the checks below see
    // only what the boost adds.
    const int score = a.Raises("onAddScore");
    const int haptics = a.Lines("haptic", "success");
    const int health = ref ? enemy.health : 0;
    const std::vector<engine::MaterialPtr> own =
        ref ? enemy.bodyRenderer->SharedMaterials() : std::vector<engine::MaterialPtr>{};
    // The routine runs up to its wait within this call, so the first effects are checked without a
    // frame. Owned by the controller, it also outlives the enemy.
    a.Controller().StartRoutine(std::move(boost));
    EXPECT_EQ(a.Raises("onEnemyDie"), c.dieRaises) << c.what;
    EXPECT_EQ(a.Raises("onAddScore"), score) << c.what << ": no score";
    EXPECT_EQ(a.Lines("haptic", "success"), haptics) << c.what << ": no haptic";
    if (ref) {
      EXPECT_EQ(enemy.health, health) << c.what;
      EXPECT_TRUE(enemy.enemyDied) << c.what;
      EXPECT_FALSE(ColliderOn(enemy)) << c.what;
      EXPECT_FALSE(enemy.healthBar) << c.what;
      EXPECT_EQ(enemy.bodyRenderer->SharedMaterials() != own, c.flashed) << c.what;
      EXPECT_EQ(Dying(enemy), c.before == Before::kDead) << c.what << ": no death pose yet";
    }
    if (c.before == Before::kRemovedDuringTheWait) a.s->Destroy(&enemy.GetEntity());
    a.Run(0.75f);
    // An enemy removed first is never reached by the boost, so its bar is left on the screen; in
    // the other cases the boost takes it away.
    EXPECT_EQ(static_cast<bool>(bar), c.before == Before::kRemovedFirst)
        << c.what << ": the bar goes when the boost reaches the enemy";
    if (ref) {
      EXPECT_EQ(Dying(enemy), c.before == Before::kDead) << c.what;
    }
    a.Run(0.0625f);  // 0.8 s after the boost
    // The enemy that was already dead is gone by now: 0.25 + 0.75 + 0.0625 s is more than the 1 s
    // its death animation takes. The guard skips it.
    if (ref) {
      EXPECT_TRUE(Dying(enemy)) << c.what;
    }
    a.Run(2);
    EXPECT_FALSE(ref) << c.what << ": removed by its death animation (or before)";
    // The count starts at 2 for the two walkers. Destroying an entity directly leaves it there,
    // and a second death of the same enemy does not lower it twice.
    EXPECT_EQ(a.Controller().enemiesCount,
              c.before == Before::kAlive || c.before == Before::kDead ? 1 : 2)
        << c.what << ": only the removal by the death animation counts, once";
  }
}

TEST(Enemy, ThePlankPushesItBackEveryTimeAndItsStepStillAimsAtTheOldTarget) {
  EnemyArena a;
  a.Start();
  game::EnemySimple& enemy = a.Walker();
  a.RunUntil([&] { return enemy.moveToCell; });
  a.RunUntil([&] { return !enemy.moveToCell; });  // the first step is done: z 4.5, next 3
  ASSERT_FLOAT_EQ(enemy.GetEntity().Position().z, 4.5f);
  engine::Entity* plank = a.Other("Plank");
  enemy.OnContactBegin(EnemyArena::Contact(plank));
  // The first step ends about 1.5 s after the start and the next is due at 3 s, so the push of 1 s
  // has finished before the walker moves again.
  a.Run(0.5f);
  const float halfway = enemy.GetEntity().Position().z;
  EXPECT_GT(halfway, 4.5f);
  EXPECT_LT(halfway, 7.5f);
  a.Run(0.5f);
  EXPECT_FLOAT_EQ(enemy.GetEntity().Position().z, 7.5f) << "3 units back in 1 s";
  EXPECT_FLOAT_EQ(enemy.targetPositionZ, 3.f) << "the step still aims where it did";
  // This step covers 4.5 units, from 7.5 to 3, and so takes longer than the period of 3 s; waiting
  // on moveToCell avoids counting on a fixed time.
  a.RunUntil([&] { return enemy.moveToCell; });
  a.RunUntil([&] { return !enemy.moveToCell; });
  EXPECT_FLOAT_EQ(enemy.GetEntity().Position().z, 3.f) << "the next step walks it back there";
  EXPECT_FLOAT_EQ(enemy.targetPositionZ, 1.5f);
  enemy.OnContactBegin(EnemyArena::Contact(plank));
  a.Run(1);
  EXPECT_FLOAT_EQ(enemy.GetEntity().Position().z, 6.f) << "and again at the next contact";
}

TEST(Enemy, EnteringTheFailureLineShowsOneMarkerAboveIt) {
  EnemyArena a;
  a.Start();
  a.Run(0.5f);
  game::EnemySimple& enemy = a.Walker();
  engine::Entity* line = a.Other("CrossLine");
  enemy.OnTriggerEnter({a.Other("Ball"), nullptr});
  EXPECT_FALSE(enemy.exclamationMarkTrigger) << "only the failure line's volume counts";
  const engine::Vec3 at = enemy.GetEntity().Position();
  for (int entry = 0; entry < 2; ++entry) {
    enemy.OnTriggerEnter({line, nullptr});
    a.Run(0.25f);
  }
  EXPECT_TRUE(enemy.exclamationMarkTrigger);
  std::vector<engine::Entity*> marks;
  for (engine::Entity* child : enemy.GetEntity().Children())
    if (child->GetComponentInChildren<game::ExclamationMark>()) marks.push_back(child);
  ASSERT_EQ(marks.size(), 1u) << "one marker in the enemy's life";
  EXPECT_EQ(marks[0]->LocalScale(), (engine::Vec3{1, 1, 1}));
  const engine::Vec3 p = marks[0]->Position();
  // The enemy walks on during the two waits, so the marker is expected above its present z, not
  // above the one stored in `at`.
  const float walked = at.z - enemy.GetEntity().Position().z;
  EXPECT_NEAR(p.x, at.x, 1e-4f);
  EXPECT_NEAR(p.y, at.y + 4, 1e-4f);
  EXPECT_NEAR(p.z, at.z - walked, 1e-4f) << "4 units above, riding with the enemy";
  const engine::Vec3 up = marks[0]->Rotation() * engine::Vec3{0, 1, 0};
  EXPECT_NEAR(up.y, 1, 1e-4f) << "upright in the world";
}

TEST(Enemy, TheDeathAnimationRemovesItWithItsEffectAndTheCountWinsTheLevel) {
  EnemyArena a;
  a.Start();
  a.Run(0.5f);
  for (const char* name : {"Walker", "Other"}) {
    game::EnemySimple& enemy = a.Walker(name);
    engine::EntityRef ref = enemy.GetEntity().Ref();
    const engine::Vec3 at = enemy.GetEntity().Position();
    const int countBefore = a.Controller().enemiesCount;
    a.Hit(enemy, 1000);
    a.Run(1);
    ASSERT_TRUE(ref) << name << ": the death animation is 1 s long";
    EXPECT_EQ(a.Controller().enemiesCount, countBefore);
    a.Run(0.0625f);
    EXPECT_FALSE(ref) << name << ": removed when its death animation has played";
    EXPECT_EQ(a.Controller().enemiesCount, countBefore - 1) << name;
    ASSERT_EQ(a.Lines("spawn", "\"entity\":\"Death\""), std::string(name) == "Walker" ? 1 : 2);
    engine::Entity* fx = nullptr;  // the newest effect
    // Each match replaces the one before, so the last in the scene's list wins; this relies on new
    // entities being added at its end.
    for (const auto& e : a.s->Entities())
      if (e->Name() == "Death" && !e->IsTemplate()) fx = e.get();
    ASSERT_NE(fx, nullptr);
    EXPECT_NEAR(fx->Position().x, at.x, 1e-4f);
    EXPECT_NEAR(fx->Position().y, 1.8f, 1e-4f);
    EXPECT_NEAR(fx->Position().z, at.z, 1e-4f);
  }
  EXPECT_EQ(a.Raises("onLevelSuccess"), 1) << "the last removal wins the level";
  // The second effect is now at most 2.94 s old and still there, while the first, about a second
  // older, has gone. Another 0.25 s takes the second past 3 s.
  a.Run(2.875f);
  EXPECT_EQ(a.Lines("destroy", "\"entity\":\"Death\""), 1) << "each effect goes 3 s later";
  a.Run(0.25f);
  EXPECT_EQ(a.Lines("destroy", "\"entity\":\"Death\""), 2);
}

TEST(Enemy, AppliesTheStoredVibrationSwitchWhenItStarts) {
  struct Case {
    const char* what;
    int stored;  // -1: no key
    bool enabled;
  };
  for (const Case& c :
       {Case{"no key: stored as on", -1, true}, Case{"off", 0, false}, Case{"on", 1, true}}) {
    EnemyArena a;
    if (c.stored >= 0) a.g.E().GetStore().SetBool("vibration", c.stored == 1);
    // The switch is set to the opposite of the expected value, so only the enemy's start can make
    // the check pass.
    a.g.E().GetHaptics().SetEnabled(!c.enabled);
    a.Start();
    a.Run(0.25f);
    EXPECT_EQ(a.g.E().GetHaptics().Enabled(), c.enabled) << c.what;
    // The fallback is false, so reading true in the row without a key proves that the start stored
    // one.
    EXPECT_EQ(a.g.E().GetStore().GetBool("vibration", false), c.enabled) << c.what;
    a.Hit(a.Walker(), 1000);
    EXPECT_EQ(a.Lines("haptic", "success"), c.enabled ? 1 : 0) << c.what;
  }
}
