// The walking enemy: one step per period of the wave driver from its first frame on, the stop on
// death, and the white flash that a hit during a flash does not restart.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/EnemyHealthBar.h"
#include "game/enemies/EnemyArena.h"
#include "platform/anim/Animator.h"
#include "platform/render/Renderer.h"

using enemy_tests::EnemyArena;

namespace {

struct Step {
  double start, end;  // game time of the first and the last frame that moved the enemy
  float from, to;     // z before and after
};

// The steps the walker makes within `seconds` after the frame in which it started.
std::vector<Step> RecordSteps(EnemyArena& a, game::EnemySimple& enemy, double seconds,
                              double& started) {
  std::vector<Step> steps;
  float z = enemy.GetEntity().Position().z;
  bool moving = false;
  started = -1;
  for (int f = 0; f < static_cast<int>(seconds / EnemyArena::kDt) + 2; ++f) {
    a.g.Run(1, EnemyArena::kDt);
    if (started < 0 && enemy.Started()) started = a.g.E().Time();
    const float now = enemy.GetEntity().Position().z;
    if (now != z && !moving) steps.push_back({a.g.E().Time(), 0, z, 0});
    moving = now != z;
    if (moving) {
      steps.back().end = a.g.E().Time();
      steps.back().to = now;
    }
    z = now;
  }
  return steps;
}

}  // namespace

TEST(EnemySimple, StepsOneCellPerPeriodFromItsFirstFrame) {
  struct Case {
    int period;
    std::vector<double> starts;  // seconds after the walker's first frame
  };
  // A request made while a step is under way is absorbed by it: with a period of 1 s the
  // 1.5 s steps begin every 2 s. A request's step begins in the frame after it (the routine
  // resumes after the frame's updates), hence the frame of slack.
  for (const Case& c : {Case{3, {0, 3, 6}}, Case{1, {0, 2, 4}}}) {
    EnemyArena a(c.period);
    a.Start();
    game::EnemySimple& enemy = a.Walker();
    double started = 0;
    std::vector<Step> steps = RecordSteps(a, enemy, c.starts.back() + 1.6, started);
    EXPECT_EQ(enemy.delayTime, static_cast<float>(c.period));
    ASSERT_EQ(steps.size(), c.starts.size()) << "period " << c.period;
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_NEAR(steps[i].start - started, c.starts[i], EnemyArena::kDt + 1e-9)
          << "period " << c.period << ", step " << i;
      EXPECT_NEAR(steps[i].end - steps[i].start, 1.5 - EnemyArena::kDt, 1e-9)
          << "1.5 units at 1 unit per second";
      EXPECT_FLOAT_EQ(steps[i].from - steps[i].to, 1.5f);
      EXPECT_FLOAT_EQ(steps[i].to, 6.f - 1.5f * static_cast<float>(i + 1));
    }
    EXPECT_FLOAT_EQ(enemy.targetPositionZ, 6.f - 1.5f * static_cast<float>(c.starts.size() + 1))
        << "the next step is measured from where it stands";
  }
}

TEST(EnemySimple, WalkIsOnWhileAStepIsUnderWay) {
  EnemyArena a;
  a.Start();
  game::EnemySimple& enemy = a.Walker();
  auto* animator = enemy.GetEntity().GetComponent<engine::Animator>();
  a.Run(0.5f);
  EXPECT_TRUE(animator->GetBool("Walk"));
  EXPECT_EQ(animator->CurrentState(), "Walk");
  a.Run(1.5f);
  EXPECT_FALSE(animator->GetBool("Walk"));
  EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST(EnemySimple, ADeadEnemyStandsStillWhetherItDiedMidStepOrStanding) {
  struct Case {
    const char* what;
    float killAt;  // seconds after the game start
  };
  for (const Case& c : {Case{"mid-step", 0.75f}, Case{"standing", 2.25f}}) {
    EnemyArena a;
    a.Start();
    a.Run(c.killAt);
    game::EnemySimple& enemy = a.Walker();
    game::EnemySimple& other = a.Walker("Other");
    auto* animator = enemy.GetEntity().GetComponent<engine::Animator>();
    a.Hit(enemy, 1000);
    EXPECT_EQ(enemy.moveSpeed, 0.f) << c.what;
    EXPECT_EQ(other.moveSpeed, 1.f) << c.what << ": the others walk on";
    const float z = enemy.GetEntity().Position().z;
    const float otherZ = other.GetEntity().Position().z;
    // Until the death animation removes it (1 s), across the next step request at 3 s for the
    // standing one.
    for (int f = 0; f < 60; ++f) {
      const bool asked = enemy.moveToCell;  // the walker sets "Walk" in its next frame
      a.g.Run(1, EnemyArena::kDt);
      ASSERT_EQ(enemy.GetEntity().Position().z, z) << c.what << ", frame " << f;
      if (asked) {
        EXPECT_TRUE(animator->GetBool("Walk")) << c.what;
      }
    }
    EXPECT_EQ(enemy.moveToCell, true) << c.what << ": the step under way (or asked) never ends";
    EXPECT_EQ(animator->CurrentState(), "Die") << c.what << ": the death pose prevails";
    EXPECT_NE(other.GetEntity().Position().z, otherZ) << c.what;
  }
}

TEST(EnemySimple, TheFlashTurnsBodyHatAndCloakWhiteOnceAtATime) {
  EnemyArena a;
  a.Start();
  a.Run(0.25f);
  game::EnemySimple& enemy = a.Walker();
  engine::Renderer* parts[] = {enemy.bodyRenderer.Get(), enemy.hatRenderer.Get(),
                               enemy.cloakRenderer.Get()};
  std::vector<std::vector<engine::MaterialPtr>> own;
  for (engine::Renderer* r : parts) own.push_back(r->SharedMaterials());
  ASSERT_EQ(own[0].size(), 2u);
  const engine::Color bodyColor = own[0][0]->color;

  a.Hit(enemy, 1);
  EXPECT_TRUE(enemy.blinkEnemyStarted);
  std::vector<std::vector<engine::MaterialPtr>> flashing;
  for (size_t i = 0; i < 3; ++i) {
    flashing.push_back(parts[i]->SharedMaterials());
    ASSERT_EQ(flashing[i].size(), own[i].size());
    for (size_t m = 0; m < own[i].size(); ++m)
      EXPECT_NE(flashing[i][m], own[i][m]) << "part " << i << ", slot " << m << ": a fresh copy";
  }
  a.Run(0.0625f);
  a.Hit(enemy, 1);  // during the flash: not restarted
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(parts[i]->SharedMaterials(), flashing[i]);
  EXPECT_GT(flashing[0][0]->color.r, bodyColor.r) << "turning white";
  a.Run(0.09375f);  // 0.15 s after the first hit
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(parts[i]->SharedMaterials(), own[i]) << "part " << i;
  EXPECT_EQ(flashing[0][0]->color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(own[0][0]->color, bodyColor) << "the shared material is untouched";
  EXPECT_FALSE(enemy.blinkEnemyStarted);

  a.Hit(enemy, 1);  // after the flash: a new one
  EXPECT_TRUE(enemy.blinkEnemyStarted);
  EXPECT_NE(parts[0]->SharedMaterials(), own[0]);
  EXPECT_NE(parts[0]->SharedMaterials(), flashing[0]);
}

TEST(EnemySimple, EntersBattleWithItsBarAndFullHealth) {
  EnemyArena a;
  game::EnemySimple& enemy = a.Walker();
  enemy.health = 120;
  EXPECT_FALSE(enemy.healthBar);
  a.Start();
  ASSERT_TRUE(enemy.healthBar) << "made as the wave activates it";
  EXPECT_EQ(enemy.startHealth, 120.f);
  game::EnemyHealthBar* bar = enemy.Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->attachedEnemy.Get(), &enemy.GetEntity());
  EXPECT_TRUE(bar->GetEntity().ActiveInHierarchy());
  EXPECT_EQ(bar->GetEntity().Parent(), a.s->Find("Canvas")) << "beside the template";
  EXPECT_NE(a.Walker("Other").healthBar, enemy.healthBar) << "each enemy has its own";
}
