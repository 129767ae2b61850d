// Number cubes: hits divide the number and score, the faces and font sizes follow, the material
// table, the throw, the landing with its creep and pulse, the plank push-back, the warning marks
// and the report of a removal to the enemy counter (but not of a teardown); the game's colour
// table, read as a player reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "enemies/ExclamationMark.h"
#include "game/cubes/CubeArena.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldText.h"
#include "support/ColourContrast.h"

using cube_tests::CubeArena;

namespace {

std::vector<std::string> Faces(const game::Enemy2048& cube) {
  std::vector<std::string> out;
  for (const auto& t : cube.healthScore) out.push_back(t ? t->text : "<gone>");
  return out;
}

std::string MainMaterial(const game::Enemy2048& cube) {
  const engine::Renderer* r = cube.GetEntity().GetComponent<engine::Renderer>();
  return r->SharedMaterials().at(0) ? r->SharedMaterials()[0]->name : "<none>";
}

std::string BorderMaterial(const game::Enemy2048& cube) {
  const engine::Renderer* r = cube.GetEntity().GetComponent<engine::Renderer>();
  return r->SharedMaterials().size() > 1 && r->SharedMaterials()[1] ? r->SharedMaterials()[1]->name
                                                                    : "<none>";
}

}  // namespace

TEST(Enemy2048, BallHitsDivideTheNumberScoreWhatTheyTookAndRemoveTheCubeBelowTwo) {
  struct Hit {
    int health;  // after the hit
    int score;
  };
  struct Case {
    int start;
    int force;
    std::vector<Hit> hits;  // the last one removes the cube
  };
  const Case cases[] = {
      {8, 2, {{4, 4}, {2, 2}, {1, 2}}},
      {8, 4, {{2, 6}, {0, 2}}},
      {1, 2, {{0, 2}}},
      {2, 2, {{1, 2}}},
      {3, 2, {{1, 2}}},
      {7, 4, {{1, 2}}},
      {2048, 4, {{512, 1536}, {128, 384}, {32, 96}, {8, 24}, {2, 6}, {0, 2}}},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.start) + " with force " + std::to_string(c.force);
    CubeArena a([&](CubeArena& arena) { arena.Cube().health = c.start; });
    game::Enemy2048& cube = a.Cube();
    ASSERT_EQ(Faces(cube),
              (std::vector<std::string>{std::to_string(c.start), std::to_string(c.start)}))
        << what << ": the faces show the number from the first frame";
    engine::EntityRef ref = cube.GetEntity().Ref();
    for (size_t i = 0; i < c.hits.size(); ++i) {
      const Hit& h = c.hits[i];
      const bool last = i + 1 == c.hits.size();
      cube.OnContactBegin(CubeArena::Contact(a.Ball(c.force)));
      EXPECT_EQ(cube.health, h.health) << what << ", hit " << i;
      EXPECT_EQ(a.Lines("raise", "\"onAddScore\",\"args\":[" + std::to_string(h.score) + "]"),
                1 + static_cast<int>(std::count_if(
                        c.hits.begin(), c.hits.begin() + static_cast<long>(i),
                        [&](const Hit& earlier) { return earlier.score == h.score; })))
          << what << ", hit " << i;
      EXPECT_EQ(Faces(cube)[0], std::to_string(h.health)) << what << ", hit " << i;
      EXPECT_EQ(cube.healthScore[0]->fontSize, game::Enemy2048::FontSizeFor(h.health));
      EXPECT_EQ(cube.GetEntity().IsDestroyRequested(), last) << what << ", hit " << i;
      a.g.Run(1, CubeArena::kDt);
      EXPECT_EQ(static_cast<bool>(ref), !last) << what << ", hit " << i;
    }
    EXPECT_EQ(a.Counter().enemiesCount, 1) << what << ": the removal is counted once";
    EXPECT_EQ(a.Count("Burst"), 1) << what << ": the cube burst where it was";
    EXPECT_EQ(a.Raises("onLevelSuccess"), 0) << what << ": one cube of two is left";
  }
}

TEST(Enemy2048, FontSizeFollowsTheDigitCount) {
  const std::pair<int, float> cases[] = {{0, 12},     {8, 12},       {64, 12},    {100, 10},
                                         {512, 10},   {1000, 8.5},   {2048, 8.5}, {9999, 8.5},
                                         {12345, 12}, {1234567, 12}, {-512, 8.5}};
  CubeArena a;
  game::Enemy2048& cube = a.Cube();
  for (auto [number, size] : cases) {
    game::Enemy2048::SetFontSize(number, cube.healthScore);
    for (const auto& text : cube.healthScore) EXPECT_EQ(text->fontSize, size) << number;
  }
}

TEST(Enemy2048, MaterialsComeFromTheFirstRowOfTheNewNumberAndStayWithoutARow) {
  struct Case {
    int start;
    const char* main;  // after one hit with force 2
    const char* border;
  };
  const Case cases[] = {
      {8, "Four", "FourBorder"},  // 4 has two rows: the first counts
      {4, "Two", "TwoBorder"},
      {16, "", ""},  // 8 has no row: the template's materials stay
  };
  for (const Case& c : cases) {
    CubeArena a([&](CubeArena& arena) { arena.Cube().health = c.start; });
    game::Enemy2048& cube = a.Cube();
    const std::string before = MainMaterial(cube), beforeBorder = BorderMaterial(cube);
    cube.OnContactBegin(CubeArena::Contact(a.Ball(2)));
    EXPECT_EQ(MainMaterial(cube), *c.main ? c.main : before) << c.start;
    EXPECT_EQ(BorderMaterial(cube), *c.border ? c.border : beforeBorder) << c.start;
  }
}

TEST(Enemy2048, TheGamesColourTableKeepsNeighboursApartAndItsDigitsReadable) {
  // Numbers next to each other in the table (a hit's before and after) must look like two
  // different cubes, and the digits must read on every face colour.
  constexpr double kNeighbourDifference = 20;
  constexpr double kDigitContrast = 4.5;
  testing_support::TestGame g(RICOCHET_LEVELS_DIR);
  ASSERT_EQ(g.E().LoadScenePath(std::string(RICOCHET_LEVELS_DIR) + "/sandbox_cubes.json"), "");
  const auto cubes = g.E().ActiveScene()->FindObjectsOfType<game::Enemy2048>();
  ASSERT_FALSE(cubes.empty());
  const game::Enemy2048& cube = *cubes.front();
  std::vector<const game::Enemy2048Colors*> rows;
  for (const auto& row : cube.enemy2048Colors) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto* a, const auto* b) { return a->health < b->health; });
  ASSERT_GE(rows.size(), 11u) << "a row for every power of two from 2 to 2048";
  ASSERT_EQ(cube.healthScore.size(), 6u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const game::Enemy2048Colors& row = *rows[i];
    ASSERT_TRUE(row.mainMaterial && row.borderMaterial) << row.health;
    for (const auto& text : cube.healthScore) {
      EXPECT_GE(testing_support::ContrastRatio(text->color, row.mainMaterial->color),
                kDigitContrast)
          << "the digits of " << row.health << " on its faces";
    }
    if (i + 1 < rows.size()) {
      EXPECT_GE(testing_support::ColourDifference(row.mainMaterial->color,
                                                  rows[i + 1]->mainMaterial->color),
                kNeighbourDifference)
          << row.health << " and " << rows[i + 1]->health;
    }
  }
}

TEST(Enemy2048, OnlyNumberCubeBallsHitAndAForcelessBallDividesNothing) {
  CubeArena a;
  game::Enemy2048& cube = a.Cube();
  engine::Entity* plain = a.Other("Ball");  // tagged as a ball, without a number-cube ball
  cube.OnContactBegin(CubeArena::Contact(plain));
  cube.OnContactBegin(CubeArena::Contact(a.Ball(0)));
  cube.OnContactBegin(CubeArena::Contact(a.Other("Ricocheted")));
  EXPECT_EQ(cube.health, 8);
  EXPECT_EQ(a.Raises("onAddScore"), 0);
}

TEST(Enemy2048, TwoBallsInOneStepOnADyingCubeScoreAndBurstOnce) {
  CubeArena a([](CubeArena& arena) { arena.Cube().health = 2; });
  game::Enemy2048& cube = a.Cube();
  cube.OnContactBegin(CubeArena::Contact(a.Ball(2)));
  cube.OnContactBegin(CubeArena::Contact(a.Ball(2)));
  a.g.Run(1, CubeArena::kDt);
  EXPECT_EQ(a.Raises("onAddScore"), 1);
  EXPECT_EQ(a.Count("Burst"), 1);
  EXPECT_EQ(a.Counter().enemiesCount, 1);
}

TEST(Enemy2048, TheThrowComesThrowDelayAfterTheFirstFrameFromTheLaunchPoint) {
  CubeArena a([](CubeArena& arena) { arena.Cube().throwDelay = 0.5f; });
  game::Enemy2048& cube = a.Cube();
  engine::Rigidbody& body = *cube.rb;
  const engine::Vec3 authored = cube.GetEntity().Position();
  a.Run(0.5f - 2 * CubeArena::kDt);
  EXPECT_FALSE(cube.startRotation) << "still waiting";
  EXPECT_FALSE(body.UseGravity());
  EXPECT_EQ(cube.GetEntity().Position(), authored) << "it waits where the level put it";
  a.RunUntil([&] { return cube.startRotation; });
  EXPECT_TRUE(body.UseGravity());
  // The velocity change acts at the next physics step.
  a.RunUntil([&] { return body.Velocity().z != 0; });
  // It is (r s, 1.25 r, -0.3 r) with r in [9, 11] and s in [-0.11, 0.11]; a physics step or two
  // of gravity may already have acted on y.
  const engine::Vec3 v = body.Velocity();
  const float r = -v.z / 0.3f;
  EXPECT_GE(r, 9.f - 1e-3f);
  EXPECT_LE(r, 11.f + 1e-3f);
  EXPECT_NEAR(v.y, 1.25f * r, 2 * 9.81f * 0.02f + 1e-3f);
  EXPECT_LE(std::fabs(v.x), 0.11f * r + 1e-3f);
  EXPECT_NEAR(cube.GetEntity().Position().z, 6.f, 0.2f) << "thrown from the launch point";
  for (float m : {cube.rotRandom.x, cube.rotRandom.y, cube.rotRandom.z}) {
    EXPECT_GE(m, -1.f);
    EXPECT_LE(m, 1.f);
  }
  EXPECT_EQ(body.MaxAngularVelocity(), 1000.f) << "the spin's limit is raised in flight";
  EXPECT_FALSE(a.Cube("Other").startRotation) << "the other cube keeps its own delay";
}

TEST(Enemy2048, AHitInTheAirChangesNumberAndMaterialThenTheCubeLandsCreepsAndPulses) {
  CubeArena a([](CubeArena& arena) {
    arena.Cube().throwDelay = 0.1f;
    arena.Cube().health = 8;
  });
  game::Enemy2048& cube = a.Cube();
  a.RunUntil([&] { return cube.startRotation; });
  a.Run(0.25f);
  ASSERT_FALSE(cube.cellsCollided) << "still in the air";
  cube.OnContactBegin(CubeArena::Contact(a.Ball(2)));
  EXPECT_EQ(cube.health, 4);
  EXPECT_EQ(Faces(cube)[1], "4");
  EXPECT_EQ(MainMaterial(cube), "Four");
  EXPECT_FALSE(cube.startMoving) << "a hit does not land the cube";
  EXPECT_FALSE(cube.scaleSequence.IsActive());
  EXPECT_EQ(a.Count("Burst"), 0);

  a.RunUntil([&] { return cube.cellsCollided; });
  EXPECT_TRUE(cube.startMoving);
  EXPECT_FALSE(cube.startRotation) << "the spin stops on landing";
  EXPECT_TRUE(cube.scaleSequence.IsActive());
  EXPECT_EQ(a.Count("Burst"), 1);
  a.Run(2.f);  // it settles on the floor
  const float z0 = cube.GetEntity().Position().z;
  a.Run(4.f);
  EXPECT_NEAR(z0 - cube.GetEntity().Position().z, 4.f * 0.2f, 0.15f) << "creeps at movingSpeed";
  float low = 1, high = 0;
  for (int i = 0; i < 64; ++i) {
    a.g.Run(1, CubeArena::kDt);
    low = std::min(low, cube.GetEntity().LocalScale().x);
    high = std::max(high, cube.GetEntity().LocalScale().x);
  }
  EXPECT_NEAR(low, 0.63f, 0.002f) << "the pulse";
  EXPECT_NEAR(high, 0.65f, 0.002f);
}

TEST(Enemy2048, ALaterFloorContactAddsNoBurstAndKeepsThePulse) {
  CubeArena a;
  game::Enemy2048& cube = a.Cube();
  engine::Entity* floor = a.s->Find("Cells");
  cube.OnContactBegin(CubeArena::Contact(floor));
  a.Run(0.75f);
  const float midPulse = cube.GetEntity().LocalScale().x;
  cube.OnContactBegin(CubeArena::Contact(floor));
  a.g.Run(1, CubeArena::kDt);
  EXPECT_EQ(a.Count("Burst"), 1);
  EXPECT_NEAR(cube.GetEntity().LocalScale().x, midPulse, 0.001f)
      << "the pulse runs on from where it was";
  EXPECT_TRUE(cube.scaleSequence.IsActive());
}

TEST(Enemy2048, TheCreepMovesAtMostOneUnitAFrame) {
  CubeArena a([](CubeArena& arena) { arena.Cube().movingSpeed = 50; });
  game::Enemy2048& cube = a.Cube();
  cube.rb->SetKinematic(true);  // keep gravity and the floor out of the measurement
  cube.OnContactBegin(CubeArena::Contact(a.s->Find("Cells")));
  const float z0 = cube.GetEntity().Position().z;
  a.g.Run(1, 0.1f);
  EXPECT_NEAR(z0 - cube.GetEntity().Position().z, 1.f, 1e-4f);
}

TEST(Enemy2048, ThePlankPushesTheCubeBackAlongItsForwardAxis) {
  CubeArena a;
  game::Enemy2048& cube = a.Cube();
  cube.GetEntity().SetRotation(engine::Quat::Euler({0, 90, 0}));  // forward is +x
  cube.OnContactBegin(CubeArena::Contact(a.s->Find("Plank")));
  a.g.Run(1, 0.02f);
  const engine::Vec3 v = cube.rb->Velocity();
  // 15 N for one 0.02 s step on 1 kg.
  EXPECT_NEAR(v.x, -15.f * 0.02f, 1e-3f);
  EXPECT_NEAR(v.z, 0.f, 1e-3f);
}

TEST(Enemy2048, EveryEntryIntoTheFailureLinePutsOneMoreMarkAboveTheCube) {
  CubeArena a;
  game::Enemy2048& cube = a.Cube();
  cube.OnTriggerEnter(CubeArena::Trigger(a.Other("Ricocheted")));
  EXPECT_EQ(cube.GetEntity().Children().size(), 2u) << "another volume is ignored";
  cube.OnTriggerEnter(CubeArena::Trigger(a.Line()));
  cube.OnTriggerEnter(CubeArena::Trigger(a.Line()));
  std::vector<engine::Entity*> marks;
  for (engine::Entity* child : cube.GetEntity().Children())
    if (child->Name() == "Mark") marks.push_back(child);
  ASSERT_EQ(marks.size(), 2u);
  for (engine::Entity* mark : marks) {
    EXPECT_EQ(mark->Position(), (cube.GetEntity().Position() + engine::Vec3{0, 2.5f, 0}));
    EXPECT_EQ(mark->LocalScale(), (engine::Vec3{1.5f, 1.5f, 1.5f}));
    EXPECT_TRUE(mark->GetComponentInChildren<game::ExclamationMark>());
  }
  a.Run(0.5f);
  EXPECT_EQ(a.Count("Mark"), 2) << "the marks stay with the cube";
}

TEST(Enemy2048, RemovingTheLastCubeWinsTheLevel) {
  CubeArena a([](CubeArena& arena) {
    arena.Cube().health = 2;
    arena.Cube("Other").health = 3;
  });
  a.Cube().OnContactBegin(CubeArena::Contact(a.Ball(2)));
  a.g.Run(1, CubeArena::kDt);
  EXPECT_EQ(a.Raises("onLevelSuccess"), 0);
  a.Cube("Other").OnContactBegin(CubeArena::Contact(a.Ball(2)));
  a.g.Run(1, CubeArena::kDt);
  EXPECT_EQ(a.Counter().enemiesCount, 0);
  EXPECT_EQ(a.Raises("onLevelSuccess"), 1);
  EXPECT_EQ(a.Lines("publisher", "RaiseLevelFinishedEvent"), 1);
}

TEST(Enemy2048, TearingTheLevelDownReportsNothing) {
  for (bool reload : {true, false}) {
    CubeArena a;
    a.Counter().enemiesCount = 1;  // one removal would win
    if (reload) {
      a.g.E().ReloadScene();
    } else {
      a.g.Load("arena.json");
    }
    a.g.Run(2, CubeArena::kDt);
    EXPECT_EQ(a.Lines("scene", "arena"), 2) << "the arena was built again";
    EXPECT_EQ(a.Raises("onLevelSuccess"), 0) << (reload ? "restart" : "another scene");
    EXPECT_EQ(a.Lines("publisher", "RaiseLevelFinishedEvent"), 0);
  }
}
