// The falling enemy: the drop from above one step nearer, the landing, the side moves driven by
// the parity counter, and hits while it is still in the air.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "enemies/EnemyHealthBar.h"
#include "enemies/EnemyTop.h"
#include "game/enemies/EnemyArena.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/BallStickman.h"

using enemy_tests::EnemyArena;

namespace {

constexpr const char* kFixture = "enemies/fallers.json";

game::EnemyTop& Faller(EnemyArena& a) {
  return a.Kind<game::EnemyTop>("Faller");
}

}  // namespace

TEST(EnemyTop, DropsFromAboveOneStepNearerAndLandsInASecond) {
  EnemyArena a(3, kFixture);
  game::EnemyTop& enemy = Faller(a);
  engine::Entity& e = enemy.GetEntity();
  e.SetPosition({1.5f, 0, 9});
  a.Start();
  const double start = a.g.E().Time();
  EXPECT_EQ(e.Position(), (engine::Vec3{1.5f, 0.84f + 15, 7.5f})) << "15 up, one step nearer";
  auto* animator = e.GetComponent<engine::Animator>();

  a.Run(0.5f);
  const float halfway = e.Position().y;
  EXPECT_GT(halfway, 0.84f + 15 * 0.7f) << "a quadratic ease-in starts slowly";
  EXPECT_LT(halfway, 0.84f + 15);
  EXPECT_FALSE(animator->GetBool("FallEnd"));
  EXPECT_TRUE(a.Times("spawn", "puff.json").empty());

  a.RunUntil([&] { return animator->GetBool("FallEnd"); });
  EXPECT_NEAR(a.Since(start), 1.0 + EnemyArena::kDt, 1e-6) << "1 s after its first frame";
  EXPECT_FLOAT_EQ(e.Position().y, 0.84f);
  EXPECT_FLOAT_EQ(enemy.xStartPosition, 1.5f);
  EXPECT_FLOAT_EQ(enemy.targetPositionZ, 6.f) << "two steps nearer than the level put it";
  EXPECT_FALSE(enemy.moveToCell) << "the first step comes one period after its first frame";
  ASSERT_EQ(a.Times("spawn", "puff.json").size(), 1u);
  EXPECT_NE(a.g.TraceLines("spawn").back().find("[1.5,1.8,7.5]"), std::string::npos)
      << a.g.TraceLines("spawn").back();

  a.RunUntil([&] { return enemy.moveToCell; });
  EXPECT_NEAR(a.Since(start), 3.0 + EnemyArena::kDt, 1e-6);
  // The landing effect goes 3 s after it came, also once the enemy has been removed.
  a.s->Destroy(&e);
  a.Run(1.5f);
  const std::vector<double> spawned = a.Times("spawn", "puff.json");
  const std::vector<double> gone = a.Times("destroy", "puff.json");
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_NEAR(gone[0] - spawned[0], 3.0, EnemyArena::kDt);
}

TEST(EnemyTop, SideMovesGoOutAndBackInTurnAfterEachStep) {
  struct Case {
    game::SidesDirection side;
    int cellsPerMove;
    std::vector<float> xs;  // x once the side move after steps 1, 2 and 3 has ended
  };
  const Case cases[] = {
      {game::SidesDirection::Left, 0, {0, 0, 0}},
      {game::SidesDirection::Left, 2, {-3, 0, -3}},
      {game::SidesDirection::Right, 1, {1.5f, 0, 1.5f}},
  };
  for (const Case& c : cases) {
    EnemyArena a(3, kFixture);
    game::EnemyTop& enemy = Faller(a);
    enemy.sidesDirection = c.side;
    enemy.cellsPerMove = c.cellsPerMove;
    a.Start();
    const double start = a.g.E().Time();
    // Steps begin at 3, 6, 9 s and take 1.5 s; each side move takes the next 1.5 s.
    for (size_t step = 0; step < c.xs.size(); ++step) {
      a.RunUntil([&] { return a.Since(start) >= 6.25 + 3.0 * static_cast<double>(step); });
      EXPECT_NEAR(enemy.GetEntity().Position().x, c.xs[step], 1e-4)
          << "cells " << c.cellsPerMove << ", step " << step + 1;
    }
    EXPECT_EQ(enemy.moveToSideCellsTrigger, c.cellsPerMove ? 6 : 3)
        << "raised once per completed side move";
    EXPECT_LT(enemy.GetEntity().Position().z, 3.f) << "three steps walked beside, the fourth begun";
  }
}

TEST(EnemyTop, AStepEndingDuringASideMoveTakesTheSameBranchAgain) {
  // Steps of 0.5 s once a second: the second step ends while the first side move still runs.
  EnemyArena a(1, kFixture);
  game::EnemyTop& enemy = Faller(a);
  enemy.moveSpeed = 3;
  enemy.cellsPerMove = 2;
  a.Start();
  const double start = a.g.E().Time();
  std::vector<double> raises;
  int trigger = enemy.moveToSideCellsTrigger;
  float lowest = 0;
  a.RunUntil([&] {
    if (enemy.moveToSideCellsTrigger != trigger) {
      trigger = enemy.moveToSideCellsTrigger;
      raises.push_back(a.Since(start));
    }
    lowest = std::min(lowest, enemy.GetEntity().Position().x);
    return a.Since(start) >= 4.25;
  });
  // The first side move runs from the end of step 1 (1.5 s) to 3 s, the second from 2.5 s to 4 s:
  // both outward, so the enemy goes further out than one move of two cells takes it.
  ASSERT_EQ(raises.size(), 2u);
  EXPECT_NEAR(raises[0], 3.0, 2 * EnemyArena::kDt);
  EXPECT_NEAR(raises[1], 4.0, 2 * EnemyArena::kDt);
  EXPECT_LT(lowest, -3.5f);
  EXPECT_EQ(enemy.moveToSideCellsTrigger, 5);
}

TEST(EnemyTop, AHitDuringTheFallDamagesAndMayKillWithoutABar) {
  {
    EnemyArena a(3, kFixture);
    game::EnemyTop& enemy = Faller(a);
    a.Start();
    a.Run(0.5f);
    a.Hit(enemy, 10);
    EXPECT_EQ(enemy.health, 190);
    EXPECT_EQ(a.Lines("raise", "onAddScore\",\"args\":[10]"), 1);
    EXPECT_FALSE(enemy.healthBar) << "the bar comes 1 s after entering battle";
    a.Run(0.5625f);
    ASSERT_TRUE(enemy.healthBar);
    EXPECT_TRUE(enemy.Bar()->GetEntity().ActiveInHierarchy());
  }
  {
    EnemyArena a(3, kFixture);
    game::EnemyTop& enemy = Faller(a);
    auto* animator = enemy.GetEntity().GetComponent<engine::Animator>();
    a.Start();
    a.Run(0.25f);
    a.Hit(enemy, 1000);
    EXPECT_TRUE(enemy.enemyDied);
    a.Run(0.875f);
    EXPECT_TRUE(animator->GetBool("FallEnd")) << "a faller killed in the air still lands";
    EXPECT_EQ(a.Times("spawn", "puff.json").size(), 1u);
    EXPECT_FALSE(enemy.healthBar) << "a dead enemy never gets a bar";
    a.RunUntil([&] { return !a.Enemies().FindChild("Faller"); });
    EXPECT_EQ(a.Raises("onLevelSuccess"), 1);
  }
}

TEST(EnemyTop, ABallInItsWayHitsItInTheAirThroughThePhysics) {
  // A ball of force 7 hangs 6 units above the floor where the faller comes down; the physics
  // reports the contact as the falling box reaches it.
  EnemyArena a(3, kFixture);
  game::EnemyTop& enemy = Faller(a);
  auto* animator = enemy.GetEntity().GetComponent<engine::Animator>();
  engine::Entity* ball = a.s->CreateEntity("Ball");
  ball->SetTag("Ball");
  ball->SetPosition({0, 6, 7.5f});
  ball->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  ball->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
  ball->AddComponent<game::BallStickman>()->startForce = 7;
  a.Start();
  const double start = a.g.E().Time();
  a.RunUntil([&] { return enemy.health != 200 || animator->GetBool("FallEnd"); });
  EXPECT_EQ(enemy.health, 193) << "hit once, by the ball's force";
  EXPECT_FALSE(animator->GetBool("FallEnd")) << "while still falling";
  EXPECT_LT(a.Since(start), 1.0);
  EXPECT_FALSE(enemy.healthBar);
  EXPECT_EQ(a.Lines("raise", "onAddScore\",\"args\":[7]"), 1);
}
