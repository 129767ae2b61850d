// Number cubes: hits divide the number and score, the faces and font sizes follow, the material
// table, the throw, the landing with its creep and pulse, the plank push-back, the warning marks
// and the report of a removal to the enemy counter (but not of a teardown); the game's colour
// table and the numbers of a cube landed at the far end, read as a player on a phone reads them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cubes/UprightFaceTexts.h"
#include "enemies/ExclamationMark.h"
#include "game/AutoPlayer.h"
#include "game/cubes/CubeArena.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRasterizer.h"
#include "platform/render/WorldText.h"
#include "support/ColourContrast.h"

using cube_tests::CubeArena;

namespace {

// A text that no longer exists reads "<gone>", so a comparison fails with a readable message
// instead of dereferencing null.
std::vector<std::string> Faces(const game::Enemy2048& cube) {
  std::vector<std::string> out;
  for (const auto& t : cube.healthScore) out.push_back(t ? t->text : "<gone>");
  return out;
}

std::string MainMaterial(const game::Enemy2048& cube) {
  const engine::Renderer* r = cube.GetEntity().GetComponent<engine::Renderer>();
  return r->SharedMaterials().at(0) ? r->SharedMaterials()[0]->name : "<none>";
}

// Slot 0 holds the faces' material and slot 1 the border's. The size is checked first because a
// renderer may have a single material.
std::string BorderMaterial(const game::Enemy2048& cube) {
  const engine::Renderer* r = cube.GetEntity().GetComponent<engine::Renderer>();
  return r->SharedMaterials().size() > 1 && r->SharedMaterials()[1] ? r->SharedMaterials()[1]->name
                                                                    : "<none>";
}

}  // namespace

// The number is divided as an integer, so 7 with force 4 becomes 1. A hit that leaves the cube in
// play scores the drop: 8 to 2 gives 6. The hit that takes it below 2 scores 2 in every row,
// whether it goes from 7 to 1 or from 1 to 0.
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
    // The start number goes in through the arena's setup callback, not after construction, because
    // the faces compared next must already show it.
    CubeArena a([&](CubeArena& arena) { arena.Cube().health = c.start; });
    game::Enemy2048& cube = a.Cube();
    ASSERT_EQ(Faces(cube),
              (std::vector<std::string>{std::to_string(c.start), std::to_string(c.start)}))
        << what << ": the faces show the number from the first frame";
    // The reference is what tells whether the cube still exists. After the last hit's frame the
    // cube is gone, so from then on only this may be tested, not `cube`.
    engine::EntityRef ref = cube.GetEntity().Ref();
    for (size_t i = 0; i < c.hits.size(); ++i) {
      const Hit& h = c.hits[i];
      const bool last = i + 1 == c.hits.size();
      // The contact is handed straight to the cube, without physics, so each pass of the loop is
      // exactly one hit.
      cube.OnContactBegin(CubeArena::Contact(a.Ball(c.force)));
      EXPECT_EQ(cube.health, h.health) << what << ", hit " << i;
      // The trace keeps the earlier hits, so equal scores add up. For 8 with force 2 the scores
      // are 4, 2, 2: the third hit expects two lines with a score of 2, its own and the one before
      // it.
      EXPECT_EQ(a.Lines("raise", "\"onAddScore\",\"args\":[" + std::to_string(h.score) + "]"),
                1 + static_cast<int>(std::count_if(
                        c.hits.begin(), c.hits.begin() + static_cast<long>(i),
                        [&](const Hit& earlier) { return earlier.score == h.score; })))
          << what << ", hit " << i;
      // These reads come before the frame is run: even after the last hit the cube is only marked
      // for destruction and can still be inspected.
      EXPECT_EQ(Faces(cube)[0], std::to_string(h.health)) << what << ", hit " << i;
      EXPECT_EQ(cube.healthScore[0]->fontSize, game::Enemy2048::FontSizeFor(h.health));
      EXPECT_EQ(cube.GetEntity().IsDestroyRequested(), last) << what << ", hit " << i;
      // The frame carries out the requested destruction, which is when the reference turns false.
      a.g.Run(1, CubeArena::kDt);
      EXPECT_EQ(static_cast<bool>(ref), !last) << what << ", hit " << i;
    }
    EXPECT_EQ(a.Counter().enemiesCount, 1) << what << ": the removal is counted once";
    EXPECT_EQ(a.Count("Burst"), 1) << what << ": the cube burst where it was";
    EXPECT_EQ(a.Raises("onLevelSuccess"), 0) << what << ": one cube of two is left";
  }
}

// One or two digits give 12, three give 10 and four give 8.5. From five digits on the size is 12
// again. The minus sign takes a place too, so -512 is sized like a four-digit number.
TEST(Enemy2048, FontSizeFollowsTheDigitCount) {
  const std::pair<int, float> cases[] = {{0, 12},     {8, 12},       {64, 12},    {100, 10},
                                         {512, 10},   {1000, 8.5},   {2048, 8.5}, {9999, 8.5},
                                         {12345, 12}, {1234567, 12}, {-512, 8.5}};
  CubeArena a;
  game::Enemy2048& cube = a.Cube();
  for (auto [number, size] : cases) {
    // The number is passed in and the cube's own health plays no part, so one cube can serve for
    // the whole table.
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
    // Read before the hit, since a case that names no new material is compared with what the cube
    // wore until then.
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
  for (int n = 2; n <= 2048; n *= 2)
    ASSERT_TRUE(
        std::any_of(rows.begin(), rows.end(), [&](const auto* r) { return r->health == n; }))
        << "a row for every power of two from 2 to 2048: " << n;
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

TEST(Enemy2048, FaceTextsTurnByQuarterTurnsToTheViewsUp) {
  // A face text placed as authored, then the cube turned about the face's normal: the text turns
  // back by the quarter turns that undo it (to the nearest, for a turn between quarters).
  const engine::Vec3 viewUp{0, 0.6f, 0.8f};
  const struct {
    engine::Vec3 authored;  // the text's Euler angles on the cube
    float cubeTurn;         // about the face's outward normal, degrees
    int turns;
  } cases[] = {
      {{90, 0, 0}, 0, 0},   {{90, 0, 0}, 90, 1},  {{90, 0, 0}, 180, 2}, {{90, 0, 0}, 270, 3},
      {{90, 0, 0}, 200, 2}, {{90, 0, 0}, 130, 1}, {{0, 0, 0}, 0, 0},    {{0, 0, 0}, 90, 1},
      {{0, 0, 0}, 180, 2},  {{0, 0, 0}, 340, 0},
  };
  for (const auto& c : cases) {
    const engine::Quat face = engine::Quat::Euler(c.authored);
    const engine::Vec3 normal = face * engine::Vec3{0, 0, -1};
    const engine::Quat cube = engine::Quat::AngleAxis(c.cubeTurn, normal);
    EXPECT_EQ(game::UprightFaceTexts::QuarterTurns(cube * face, viewUp), c.turns)
        << c.authored.x << "," << c.authored.y << " turned " << c.cubeTurn;
  }
}

TEST(Enemy2048, OnAPhoneTheNumbersOfACubeLandedFarthestAwayAreUprightAndLargeEnough) {
  // The bot plays the sandbox level through the pointer; the cube that lands farthest from the
  // player is measured the moment it lands, through the level's own camera on a 390 x 844 phone
  // (CSS pixels): the digits on its top face and on its face turned most towards the player must
  // read upright, at a font size (em) of at least 14 pixels. The em is the digits' line height
  // less the font's leading; the width limit of the face, if the number is too wide, shrinks it.
  constexpr int kWidth = 390, kHeight = 844;
  constexpr float kLeastEm = 14.f;
  testing_support::TestGame g(RICOCHET_LEVELS_DIR);
  game::InstallAutoPlayer(g.E());
  engine::Scene& s = g.Load("sandbox_cubes.json");
  const engine::Camera* camera = engine::Camera::Main(s);
  ASSERT_NE(camera, nullptr);
  engine::detail::TextRasterizer font;
  ASSERT_EQ(font.Open(RICOCHET_FONT_PATH), "");
  // The em as a share of the line, and the inked width of a number as a share of its line.
  const float emPerLine =
      100.f /
      static_cast<float>(font.RenderPoints("0", 100, engine::TextAlignment::Center).Height());
  auto inkWidthPerLine = [&](const std::string& digits) {
    const engine::Image img = font.Render(digits, 96, engine::TextAlignment::Center);
    int left = img.Width(), right = -1;
    for (int y = 0; y < img.Height(); ++y)
      for (int x = 0; x < img.Width(); ++x)
        if (img.Bytes()[(static_cast<size_t>(y) * static_cast<size_t>(img.Width()) +
                         static_cast<size_t>(x)) *
                            4 +
                        3]) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return static_cast<float>(right - left + 1) / 96.f;
  };
  struct Face {
    float em = 0;       // pixels
    float upright = 0;  // cosine of the screen angle between the text's up and the screen's up
  };
  auto measure = [&](const engine::Entity& text) {
    const engine::WorldText& t = *text.GetComponent<engine::WorldText>();
    float line = t.LineHeight();
    const float ink = inkWidthPerLine(t.text) * line;
    if (t.maxWidth > 0 && ink > t.maxWidth) line *= t.maxWidth / ink;
    const float em = line * emPerLine * text.LossyScale().y;
    const engine::Vec3 mid = text.Position(), up = text.Up() * (em / 2);
    const engine::Vec3 a = camera->WorldToScreenPoint(mid - up, kWidth, kHeight);
    const engine::Vec3 b = camera->WorldToScreenPoint(mid + up, kWidth, kHeight);
    const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    return Face{len, len > 0 ? dy / len : 0};
  };
  // Each cube is measured a second after it lands, when it has settled.
  std::map<const game::Enemy2048*, std::pair<int, float>> landed;  // its frame and z
  float farthest = -1e9f;
  Face top, front;
  std::string number;
  for (int frame = 0; frame < 90 * 60; ++frame) {
    g.Run(1, 1.f / 60.f);
    for (const game::Enemy2048* cube : s.FindObjectsOfType<game::Enemy2048>()) {
      if (!cube->cellsCollided) continue;
      const auto [it, first] =
          landed.emplace(cube, std::pair{frame, cube->GetEntity().Position().z});
      if (frame != it->second.first + 60 || it->second.second < farthest) continue;
      farthest = it->second.second;
      number = std::to_string(cube->health);
      const engine::Entity* topText = nullptr;
      const engine::Entity* frontText = nullptr;
      float topUp = -2, frontFacing = -2;
      const engine::Vec3 towards = camera->GetEntity().Position() - cube->GetEntity().Position();
      const engine::Vec3 flatTowards = engine::Vec3{towards.x, 0, towards.z}.Normalized();
      for (const auto& ref : cube->healthScore) {
        const engine::Entity& text = ref->GetEntity();
        const engine::Vec3 normal = text.Forward() * -1.f;
        if (normal.y > topUp) {
          topUp = normal.y;
          topText = &text;
        }
        const float facing = engine::Vec3::Dot(normal, flatTowards);
        if (std::abs(normal.y) < 0.7f && facing > frontFacing) {
          frontFacing = facing;
          frontText = &text;
        }
      }
      ASSERT_TRUE(topText && frontText);
      top = measure(*topText);
      front = measure(*frontText);
    }
  }
  ASSERT_GE(landed.size(), 4u) << "the bot's level throws its cubes";
  ASSERT_FALSE(number.empty());
  const std::string what = "the " + number + " landed at z " + std::to_string(farthest);
  EXPECT_GT(farthest, 6.f) << what << ": at the far end";
  EXPECT_GE(top.em, kLeastEm) << what << ": its top face";
  EXPECT_GE(front.em, kLeastEm) << what << ": its face towards the player";
  EXPECT_GT(top.upright, 0.7f) << what << ": its top face reads upright";
  EXPECT_GT(front.upright, 0.7f) << what << ": its face towards the player reads upright";
}

// Each of the three contacts fails for a different reason: the ball tag without the ball
// component, a force of 0, which must not be used as a divisor, and another tag altogether.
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

// Destruction waits for the end of the frame, so the second ball still meets a live object. The
// first hit takes 2 to 1 and settles the cube's fate; the second must find that out and neither
// score nor burst again.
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

TEST(Enemy2048, TheThrowComesThrowDelayAfterTheTapFromTheLaunchPoint) {
  CubeArena a([](CubeArena& arena) { arena.Cube().throwDelay = 0.5f; }, false);
  game::Enemy2048& cube = a.Cube();
  engine::Rigidbody& body = *cube.rb;
  const engine::Vec3 authored = cube.GetEntity().Position();
  a.Run(3.f);
  EXPECT_FALSE(cube.startRotation) << "the level waits for its tap";
  EXPECT_EQ(cube.GetEntity().Position(), authored);
  a.Tap();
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
    // A short delay brings the throw on quickly; the number 8 leaves 4 after the hit, which has
    // its own material row.
    arena.Cube().throwDelay = 0.1f;
    arena.Cube().health = 8;
  });
  game::Enemy2048& cube = a.Cube();
  a.RunUntil([&] { return cube.startRotation; });
  // A quarter of a second after the throw the cube must still be flying, or the hit below would
  // not be a hit in the air. The assertion stops the test if that no longer holds.
  a.Run(0.25f);
  ASSERT_FALSE(cube.cellsCollided) << "still in the air";
  cube.OnContactBegin(CubeArena::Contact(a.Ball(2)));
  EXPECT_EQ(cube.health, 4);
  EXPECT_EQ(Faces(cube)[1], "4");
  EXPECT_EQ(MainMaterial(cube), "Four");
  EXPECT_FALSE(cube.startMoving) << "a hit does not land the cube";
  EXPECT_FALSE(cube.scaleSequence.IsActive());
  EXPECT_EQ(a.Count("Burst"), 0);

  // The landing comes from the physics world this time, not from a contact made by hand, so the
  // flight itself is tested too.
  a.RunUntil([&] { return cube.cellsCollided; });
  EXPECT_TRUE(cube.startMoving);
  EXPECT_FALSE(cube.startRotation) << "the spin stops on landing";
  EXPECT_TRUE(cube.scaleSequence.IsActive());
  EXPECT_EQ(a.Count("Burst"), 1);
  a.Run(2.f);  // it settles on the floor
  const float z0 = cube.GetEntity().Position().z;
  // At 0.2 units a second, 4 s of creeping bring the cube 0.8 nearer along z. The start is
  // measured after the settling time so that the rest of the throw does not count.
  a.Run(4.f);
  EXPECT_NEAR(z0 - cube.GetEntity().Position().z, 4.f * 0.2f, 0.15f) << "creeps at movingSpeed";
  // Both start outside the pulse's range, so the first sample replaces them. The 64 frames must
  // take in both ends of the pulse, because the two limits are checked to within 0.002.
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
  // After 0.75 s the scale is part of the way through a pulse. If the second contact started the
  // pulse afresh, the scale would jump away from this value, while one more frame of the same
  // pulse moves it by less than the tolerance.
  a.Run(0.75f);
  const float midPulse = cube.GetEntity().LocalScale().x;
  cube.OnContactBegin(CubeArena::Contact(floor));
  a.g.Run(1, CubeArena::kDt);
  EXPECT_EQ(a.Count("Burst"), 1);
  EXPECT_NEAR(cube.GetEntity().LocalScale().x, midPulse, 0.001f)
      << "the pulse runs on from where it was";
  EXPECT_TRUE(cube.scaleSequence.IsActive());
}

// At speed 50 a frame of 0.1 s would carry the cube 5 units; the limit cuts that to 1.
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
  // With the cube turned, its forward axis and the world's z differ. A push along world z would
  // show up in v.z, which has to stay 0.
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
  // The cube has two children of its own, so a count that is still 2 means no mark was added.
  EXPECT_EQ(cube.GetEntity().Children().size(), 2u) << "another volume is ignored";
  cube.OnTriggerEnter(CubeArena::Trigger(a.Line()));
  cube.OnTriggerEnter(CubeArena::Trigger(a.Line()));
  std::vector<engine::Entity*> marks;
  for (engine::Entity* child : cube.GetEntity().Children())
    if (child->Name() == "Mark") marks.push_back(child);
  ASSERT_EQ(marks.size(), 2u);
  for (engine::Entity* mark : marks) {
    // The position is compared in world space, 2.5 above the cube, while the size is the mark's
    // local scale under its parent.
    EXPECT_EQ(mark->Position(), (cube.GetEntity().Position() + engine::Vec3{0, 2.5f, 0}));
    EXPECT_EQ(mark->LocalScale(), (engine::Vec3{1.5f, 1.5f, 1.5f}));
    EXPECT_TRUE(mark->GetComponentInChildren<game::ExclamationMark>());
  }
  a.Run(0.5f);
  EXPECT_EQ(a.Count("Mark"), 2) << "the marks stay with the cube";
}

// Numbers 2 and 3 both become 1 under force 2, so a single hit removes each cube. The first
// removal must not win, since the counter still stands at 1.
TEST(Enemy2048, RemovingTheLastCubeWinsTheLevel) {
  CubeArena a([](CubeArena& arena) {
    arena.Cube().health = 2;
    arena.Cube("Other").health = 3;
  });
  a.Cube().OnContactBegin(CubeArena::Contact(a.Ball(2)));
  // The removal reaches the counter only when the frame destroys the cube, so a frame is run
  // before each check.
  a.g.Run(1, CubeArena::kDt);
  EXPECT_EQ(a.Raises("onLevelSuccess"), 0);
  a.Cube("Other").OnContactBegin(CubeArena::Contact(a.Ball(2)));
  a.g.Run(1, CubeArena::kDt);
  EXPECT_EQ(a.Counter().enemiesCount, 0);
  EXPECT_EQ(a.Raises("onLevelSuccess"), 1);
  EXPECT_EQ(a.Lines("publisher", "RaiseLevelFinishedEvent"), 1);
}

TEST(Enemy2048, TearingTheLevelDownReportsNothing) {
  // The arena is torn down in two ways: by restarting the running scene, and by loading a scene by
  // file name. Both destroy the cubes without anyone having won.
  for (bool reload : {true, false}) {
    CubeArena a;
    a.Counter().enemiesCount = 1;  // one removal would win
    if (reload) {
      a.g.E().ReloadScene();
    } else {
      a.g.Load("arena.json");
    }
    a.g.Run(2, CubeArena::kDt);
    // One line comes from the first build and one from the second. Without this check the test
    // would also pass if no teardown had happened at all.
    EXPECT_EQ(a.Lines("scene", "arena"), 2) << "the arena was built again";
    EXPECT_EQ(a.Raises("onLevelSuccess"), 0) << (reload ? "restart" : "another scene");
    EXPECT_EQ(a.Lines("publisher", "RaiseLevelFinishedEvent"), 0);
  }
}

namespace {

// Drags the pointer `dy` pixels up the screen (down for a negative `dy`) over 20 frames.
void DragUp(CubeArena& a, float dy) {
  engine::Input& in = a.g.E().GetInput();
  in.QueueDown({540, 960});
  a.g.Run(1, CubeArena::kDt);
  for (int i = 1; i <= 20; ++i) {
    in.QueueMove({540, 960 + dy * static_cast<float>(i) / 20});
    a.g.Run(1, CubeArena::kDt);
  }
  in.QueueUp();
  a.g.Run(1, CubeArena::kDt);
}

// The gap between the cube's face on the player's side and the plank's far face.
float GapToThePlank(const CubeArena& a) {
  const engine::Entity& cube = a.Cube().GetEntity();
  const engine::Entity& plank = *a.s->Find("Plank");
  const float half = 0.5f * 1.6f * cube.LocalScale().z;
  return (cube.Position().z - half) - (plank.Position().z + 0.5f * plank.LocalScale().z);
}

}  // namespace

TEST(Enemy2048, ACubeThePlankHoldsOnTheFailureLineFailsTheLevelWithinASecond) {
  // tests/fixtures/cubes/line.json: the levels' failure line and player reach, and a landed cube
  // creeping down the middle towards the plank. Without the rule the cube would rest across the
  // line against the plank for as long as the player stood there.
  struct Case {
    const char* what;
    float dragFirst;  // pixels up the screen before the cube arrives
    float dragLater;  // pixels up the screen once it rests on the plank, 0 for none
  };
  const Case cases[] = {
      {"the player stands in its way", 0, 0},
      {"the player steps back to the end of its reach", -960, 0},
      {"the player holds it off beyond the line, then steps back", 960, -960},
  };
  for (const Case& c : cases) {
    CubeArena a([](CubeArena&) {}, true, "line.json");
    if (c.dragFirst != 0) DragUp(a, c.dragFirst);
    // Runs until the cube touches the plank; returns the time, or -1 after 20 s.
    auto untilItTouches = [&] {
      for (int i = 0; i < 20 * 64; ++i) {
        a.g.Run(1, CubeArena::kDt);
        if (GapToThePlank(a) < 0.01f) return a.g.E().Time();
      }
      return -1.0;
    };
    double touched = untilItTouches();
    ASSERT_GE(touched, 0) << c.what;
    if (c.dragLater != 0) {
      a.Run(10.f);
      EXPECT_EQ(a.Raises("onLevelFailed"), 0) << c.what << ": held off beyond the line";
      EXPECT_EQ(a.Count("Mark"), 0) << c.what << ": it never reached the line";
      DragUp(a, c.dragLater);
      touched = untilItTouches();
      ASSERT_GE(touched, 0) << c.what;
    }
    EXPECT_EQ(a.Count("Mark"), 1) << c.what << ": it rests on the line, its mark up";
    EXPECT_EQ(a.Raises("onLevelFailed"), 0) << c.what << ": not at the touch";
    a.RunUntil([&] { return a.Raises("onLevelFailed") > 0; });
    EXPECT_LE(a.g.E().Time() - touched, 1.5) << c.what;
    a.Run(3.f);
    EXPECT_EQ(a.Raises("onLevelFailed"), 1) << c.what;
    EXPECT_EQ(a.Lines("publisher", "\"lose\""), 1) << c.what;
  }
}
