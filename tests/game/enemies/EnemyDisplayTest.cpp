// The display pieces: the health bar's colour bands, overlapping fill animations and its place
// below the enemy on the screen; the warning marker's spin and bob; the line revealer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies/EnemyHealthBar.h"
#include "enemies/EnemyLines.h"
#include "enemies/ExclamationMark.h"
#include "game/enemies/EnemyArena.h"
#include "platform/render/Camera.h"
#include "platform/time/Tween.h"
#include "platform/ui/UILayout.h"

using enemy_tests::EnemyArena;

// Checks the display pieces on their own, mostly by calling them directly and then running exact
// stretches of time. The bar tests start the arena to get a walker with a bar, then look at the
// image's fill and colour, the number of active tweens, or the bar's rectangle on the screen. The
// marker test gets its marker through the enemy's trigger, while the line test loads a separate
// scene for each case and counts the active rows after every frame.
TEST(EnemyHealthBar, PicksTheColourBandWithTheUpperBoundIncluded) {
  struct Case {
    float fraction;
    int band;
  };
  // A bound belongs to the band beneath it: 0.81 gives band 0, while 0.8 gives band 1, which
  // reaches down to just above 0.6. Zero, negative fractions and those above 1 all give band 0.
  const Case cases[] = {{1.f, 0},   {0.81f, 0}, {0.8f, 1},  {0.61f, 1}, {0.6f, 2},
                        {0.41f, 2}, {0.4f, 3},  {0.21f, 3}, {0.2f, 4},  {0.01f, 4},
                        {0.f, 0},   {-0.5f, 0}, {1.2f, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(game::EnemyHealthBar::ColorIndex(c.fraction), c.band) << c.fraction;
  // Fractions as the enemy computes them from whole health points land in the same bands.
  EXPECT_EQ(game::EnemyHealthBar::ColorIndex(160.f / 200.f), 1);
  EXPECT_EQ(game::EnemyHealthBar::ColorIndex(40.f / 200.f), 4);
}

TEST(EnemyHealthBar, OverlappingAnimationsEachRunToTheirEndAndTheNewestEndsLast) {
  EnemyArena a;
  a.Start();
  a.Run(0.25f);
  game::EnemyHealthBar& bar = *a.Walker().Bar();
  engine::UIImage& image = *bar.barImage;
  EXPECT_EQ(image.color, game::EnemyHealthBar::colors[0]) << "green from the start";
  engine::Tweens& tweens = a.g.E().GetTweens();
  // Other tweens may be running in the arena, so the counts below are relative to this one; each
  // HealthAnimation call adds two.
  const size_t idle = tweens.ActiveCount();

  bar.HealthAnimation(1, 0.7f, 0.7f);  // colour band 1
  a.Run(0.3125f);
  const float between = image.fillAmount;
  bar.HealthAnimation(0.5f, 0.3f, 0.7f);  // band 3; the first pair is not stopped
  EXPECT_EQ(tweens.ActiveCount(), idle + 4);
  // The first pair is now 0.75 s old and has ended, while the second is 0.4375 s old. The fill
  // must be on its way to 0.3, not left at the first pair's 0.7.
  a.Run(0.4375f);  // past the first pair's end (0.7 s), short of the second's
  EXPECT_EQ(tweens.ActiveCount(), idle + 2);
  EXPECT_LT(image.fillAmount, between);
  EXPECT_GT(image.fillAmount, 0.3f);
  a.Run(0.3125f);  // 1.0625 s after the first call, 0.75 s after the second
  EXPECT_EQ(tweens.ActiveCount(), idle);
  EXPECT_FLOAT_EQ(image.fillAmount, 0.3f);
  EXPECT_EQ(image.color, game::EnemyHealthBar::colors[3]);
}

TEST(EnemyHealthBar, DestroyingItFinishesItsLatestAnimationsFirst) {
  EnemyArena a;
  a.Start();
  a.Run(0.25f);
  game::EnemyHealthBar& bar = *a.Walker().Bar();
  engine::ComponentRef<engine::UIImage> image = bar.barImage;
  engine::EntityRef ref = bar.GetEntity().Ref();
  bar.HealthAnimation(1, 0.5f, 0.7f);
  // No frame runs between the two calls, so the end values checked next can only come from
  // finishing the tweens at once.
  bar.DestroyThis();
  EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
  EXPECT_EQ(image->color, game::EnemyHealthBar::colors[2]);
  a.g.Run(1, EnemyArena::kDt);
  EXPECT_FALSE(ref);
}

TEST(EnemyHealthBar, HangsItsOffsetBelowTheEnemyOnTheScreenAndStaysWhenItIsGone) {
  EnemyArena a;
  // The bar is placed for this screen size, which has to match the 720 by 1280 that expectBelow
  // projects with.
  a.g.E().GetInput().SetScreenSize(720, 1280);
  a.Start();
  game::EnemySimple& enemy = a.Walker();
  engine::Entity& barEntity = enemy.Bar()->GetEntity();
  const auto* camera = a.s->Find("Main Camera")->GetComponent<engine::Camera>();
  auto expectBelow = [&](engine::Vec3 world, const char* what) {
    const engine::Vec3 p = camera->WorldToScreenPoint(world, 720, 1280);
    auto rect = engine::ScreenRect(barEntity, 720, 1280);
    ASSERT_TRUE(rect) << what;
    EXPECT_NEAR(rect->Center().x, p.x, 1e-2f) << what;
    EXPECT_NEAR(rect->Center().y, p.y - 23.f, 1e-2f) << what;
  };
  // At 2 s the first step of 1.5 s is over and the next is not due before 3 s, so the enemy stands
  // still during the checks.
  a.Run(2);
  expectBelow(enemy.GetEntity().Position(), "where it stands after its first step");
  enemy.GetEntity().SetPosition({-2, 0, 1});
  a.g.Run(1, EnemyArena::kDt);
  expectBelow(enemy.GetEntity().Position(), "after a jump");
  const engine::Vec3 last = enemy.GetEntity().Position();
  a.s->Destroy(&enemy.GetEntity());
  a.Run(0.5f);
  expectBelow(last, "where it was placed last");
}

TEST(ExclamationMark, SpinsOnceAPeriodAndBobsItsLocalHeight) {
  EnemyArena a;
  a.Start();
  a.Run(0.25f);
  game::EnemySimple& enemy = a.Walker();
  enemy.OnTriggerEnter({a.Other("CrossLine"), nullptr});
  engine::Entity* spinner = nullptr;
  for (engine::Entity* child : enemy.GetEntity().Children())
    if (auto* m = child->GetComponentInChildren<game::ExclamationMark>()) spinner = &m->GetEntity();
  ASSERT_NE(spinner, nullptr);
  a.g.Run(1, EnemyArena::kDt);  // the marker starts
  struct Sample {
    float at;   // seconds after the marker's start
    float y;    // local height of the bob (positionDuration 4)
    float yaw;  // degrees of the spin (rotationDuration 2)
  };
  // The bob is linear, not a sine: it climbs 0.6 in the first second, so 0.5 s gives 0.3, and it
  // is back at 0 after 2 s. The spin makes 180 degrees a second, so 0.5 s gives 90 and 2 s gives 0
  // again.
  const Sample samples[] = {{0.5f, 0.3f, 90}, {1, 0.6f, 180}, {2, 0, 0},
                            {3, -0.6f, 180},  {4, 0, 0},      {5, 0.6f, 180}};
  float t = 0;
  for (const Sample& s : samples) {
    a.Run(s.at - t);
    t = s.at;
    EXPECT_NEAR(spinner->LocalPosition().y, s.y, 1e-4f) << "at " << s.at;
    const engine::Vec3 facing = spinner->Rotation() * engine::Vec3{0, 0, 1};
    const float yaw = std::fmod(std::atan2(facing.x, facing.z) * 57.29578f + 360.f, 360.f);
    // The shift by 0.05 before the wrap brings a yaw just under a full turn next to 0: 359.98
    // becomes 0.03 and then -0.02, instead of missing 0 by almost 360.
    EXPECT_NEAR(std::fmod(yaw + 0.05f, 360.f) - 0.05f, s.yaw, 0.05f) << "at " << s.at;
  }
}

TEST(EnemyLines, SlidesTowardsThePlayerAndRevealsOneEntryPerUnit) {
  struct Case {
    const char* what;
    float dt;
    float speed;
    int frames;
    float z;                      // world z afterwards (from 10)
    std::vector<int> revealedAt;  // frame (from 1) of each reveal after the first entry's
  };
  // In the first row 2 units a second at 60 frames a second make one unit every 30 frames; 120
  // frames cover 4 units, but only three of the four entries are left to reveal after the first.
  // In the last row each frame moves 0.5, so a reveal comes every second frame.
  const Case cases[] = {
      {"speed 2 at 60 frames a second", 1.f / 60.f, 2, 120, 10 - 4, {30, 60, 90}},
      {"a frame of 2 s moves 1 unit at most", 2.f, 1, 2, 8, {1, 2}},
      {"the list runs out, the slide goes on", 0.25f, 2, 12, 4, {2, 4, 6}},
  };
  for (const Case& c : cases) {
    testing_support::TestGame g;
    // Lifts the engine's limit on frame time above 2 s, so that the long frame reaches the
    // component uncut and its own limit is what gets tested.
    g.E().SetMaxDeltaTime(5);
    engine::Scene& s = g.Load("enemies/lines.json");
    auto* lines = s.Find("Lines")->GetComponent<game::EnemyLines>();
    lines->linesSpeed = c.speed;
    std::vector<engine::Entity*> rows;
    for (const char* n : {"R0", "R1", "R2", "R3"}) rows.push_back(s.Find("Lines")->FindChild(n));
    std::vector<int> revealed;
    int shown = 0;
    for (int f = 1; f <= c.frames; ++f) {
      g.Run(1, c.dt);
      if (f == 1) {
        EXPECT_TRUE(rows[0]->ActiveSelf()) << c.what << ": the first entry shows at the start";
        // The entry shown at the start is not counted as a reveal, but a second one in the same
        // frame is, as the 2 s case expects.
        shown = 1;
      }
      int now = 0;
      for (engine::Entity* r : rows) now += r->ActiveSelf();
      EXPECT_LE(now - shown, 1) << c.what << ": at most one reveal in a frame";
      for (int k = shown; k < now; ++k) revealed.push_back(f);
      shown = now;
    }
    // The first frame both starts (revealing the first entry) and slides.
    EXPECT_NEAR(s.Find("Lines")->Position().z, c.z, 1e-3f) << c.what;
    ASSERT_EQ(revealed.size(), c.revealedAt.size()) << c.what;
    for (size_t i = 0; i < revealed.size(); ++i)
      EXPECT_NEAR(revealed[i], c.revealedAt[i], 1) << c.what << ", reveal " << i + 1;
  }
}
