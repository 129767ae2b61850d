// The rising enemy: the rise out of the floor, the dive on every second tick of the wave driver
// with its bar hidden, ticks counted from its own start, and what its removal leaves behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/EnemyBottom.h"
#include "enemies/EnemyHealthBar.h"
#include "game/enemies/EnemyArena.h"
#include "platform/anim/Animator.h"

using enemy_tests::EnemyArena;

namespace {

// Takes risers through the ticks of the wave driver in frames of 1/64 s and compares their height,
// their bar and the spawns in the trace with a timetable. Each test loads the fixture with a
// period in seconds, raises the game start and counts its times from that moment. RunToTick stops
// one frame past a numbered tick, and SpawnsAfter gives spawns as offsets from it. Heights are
// measured from the floor at kY.
constexpr const char* kFixture = "enemies/risers.json";
constexpr float kY = 0.84f;
constexpr double kFrame = EnemyArena::kDt;

// False for a missing bar as well as for a hidden one; a test that must tell them apart also looks
// at healthBar.
bool BarShown(const game::EnemyBottom& enemy) {
  const engine::Entity* bar = enemy.healthBar.Get();
  return bar && bar->ActiveInHierarchy();
}

// What one frame showed of a riser.
struct Frame {
  double t;  // since the diving tick
  float y;
  bool bar, fallEnd;
};

// The effects of `file` spawned from `since` on, as times after `since`.
std::vector<double> SpawnsAfter(const EnemyArena& a, const std::string& file, double since) {
  std::vector<double> out;
  for (double t : a.Times("spawn", file))
    if (t >= since - 1e-9) out.push_back(t - since);
  return out;
}

// Runs until the frame after the wave driver's tick number `n` (1-based) since `start`.
void RunToTick(EnemyArena& a, double start, int n, int period) {
  // The half frame keeps the limit between two frame times: for period 4 and n 2 the frame at 8 s
  // is still short of 8.0078 s, and the one at 8.015625 s ends the wait.
  a.RunUntil([&] { return a.Since(start) >= n * period + kFrame / 2; });
}

}  // namespace

TEST(EnemyBottom, RisesOutOfTheFloorOneStepNearer) {
  EnemyArena a(4, kFixture);
  game::EnemyBottom& enemy = a.Kind<game::EnemyBottom>("Riser");
  engine::Entity& e = enemy.GetEntity();
  auto* animator = e.GetComponent<engine::Animator>();
  a.Start();
  const double start = a.g.E().Time();
  EXPECT_EQ(e.Position(), (engine::Vec3{0, kY - 5, 7.5f})) << "5 down, one step nearer";
  a.Run(kFrame);
  // The hole shows where it comes up, at floor level whatever its yPos.
  ASSERT_EQ(a.Times("spawn", "hole.json").size(), 2u) << "one per riser of the first wave";
  EXPECT_NE(a.g.TraceLines("spawn")[0].find("[0,0.84,7.3]"), std::string::npos)
      << a.g.TraceLines("spawn")[0];
  a.RunUntil([&] { return animator->GetBool("FallEnd"); });
  // The rise lasts 1 s and begins in the riser's first frame, one frame after the game start.
  EXPECT_NEAR(a.Since(start), 1 + kFrame, 1e-6);
  EXPECT_FLOAT_EQ(e.Position().y, kY);
  EXPECT_EQ(SpawnsAfter(a, "puff.json", start).size(), 2u) << "the surfacing of both";
  EXPECT_TRUE(BarShown(enemy));
  EXPECT_FALSE(enemy.moveToCell) << "the first step comes one period after its first frame";
  EXPECT_TRUE(a.g.E().GetLog().Lines().empty()) << "a period of 4 s needs no warning";
}

TEST(EnemyBottom, DivesOnEverySecondTickWithItsBarHidden) {
  struct Case {
    int period;
    double secondHole, riseFrom, riseTo;  // after the diving tick
  };
  // The way down is the same for both periods, while the way back hangs on the next tick: the rise
  // begins 2 s before it (4 - 2 = 2, 3 - 2 = 1), lasts 0.4 s and has its hole 0.2 s ahead.
  for (const Case& c : {Case{4, 1.8, 2.0, 2.4}, Case{3, 0.8, 1.0, 1.4}}) {
    EnemyArena a(c.period, kFixture);
    game::EnemyBottom& enemy = a.Kind<game::EnemyBottom>("Riser");
    auto* animator = enemy.GetEntity().GetComponent<engine::Animator>();
    a.Start();
    const double start = a.g.E().Time();
    RunToTick(a, start, 1, c.period);
    // The counter reads 4, 5 and 6 after the first three ticks, and the dive falls on the odd
    // value.
    EXPECT_EQ(enemy.hideDownCellTrigger, 4) << "the first tick only counts";
    EXPECT_FLOAT_EQ(enemy.GetEntity().Position().y, kY);
    EXPECT_TRUE(BarShown(enemy));
    // The first rise left FallEnd set; it is cleared so that the samples below show the surfacing
    // setting it again.
    animator->SetBool("FallEnd", false);

    RunToTick(a, start, 2, c.period);
    const double tick = start + 2 * c.period;
    EXPECT_FALSE(BarShown(enemy)) << "period " << c.period;
    std::vector<Frame> frames;
    // The condition doubles as the recorder. RunUntil calls it before each frame and once more at
    // the end, so the last sample is stored twice, which does no harm because each sample is
    // checked alone. It stops 0.25 s short of the next tick.
    a.RunUntil([&] {
      frames.push_back({a.g.E().Time() - tick, enemy.GetEntity().Position().y, BarShown(enemy),
                        animator->GetBool("FallEnd")});
      return a.Since(tick) >= c.period - 0.25;
    });
    const std::vector<double> holes = SpawnsAfter(a, "hole.json", tick);
    ASSERT_EQ(holes.size(), 4u) << "going down and coming up, for both risers in the wave";
    EXPECT_NEAR(holes[0], 0, 1e-9);
    EXPECT_NEAR(holes[2], c.secondHole, 2 * kFrame) << "period " << c.period;
    for (const Frame& f : frames) {
      const std::string at = "period " + std::to_string(c.period) + ", " + std::to_string(f.t);
      const bool sinking = f.t > 0.45 && f.t < 0.75;
      const bool rising = f.t > c.riseFrom + 0.05 && f.t < c.riseTo - 0.05;
      // The sink runs from 0.4 to 0.8 s. Samples close to the start or end of a movement match no
      // branch and get no height check, since a frame there may fall on either side.
      if (f.t < 0.4 - kFrame || f.t > c.riseTo + kFrame) {
        EXPECT_FLOAT_EQ(f.y, kY) << at;
      } else if (f.t > 0.8 + kFrame && f.t < c.riseFrom) {
        EXPECT_FLOAT_EQ(f.y, kY - 3) << at;
      } else if (sinking || rising) {
        EXPECT_TRUE(f.y < kY && f.y > kY - 3) << at << (sinking ? ": sinking" : ": rising");
      }
      // The bar is already hidden in the first 0.4 s, while the riser still stands on the floor.
      // The surfacing times fall between frames (2.4 s lies before the frame at 2.40625 s), so the
      // exact comparison is not upset by rounding.
      EXPECT_EQ(f.bar, f.t >= c.riseTo) << at << ": the bar is back as it surfaces";
      EXPECT_EQ(f.fallEnd, f.bar) << at;
    }
    const std::vector<double> surfacing = SpawnsAfter(a, "puff.json", tick);
    ASSERT_EQ(surfacing.size(), 2u);
    EXPECT_NEAR(surfacing[0], c.riseTo, 2 * kFrame);
    EXPECT_EQ(enemy.hideDownCellTrigger, 5);

    RunToTick(a, start, 3, c.period);
    EXPECT_TRUE(BarShown(enemy)) << "the third tick only counts";
    EXPECT_EQ(enemy.hideDownCellTrigger, 6);
    RunToTick(a, start, 4, c.period);
    EXPECT_FALSE(BarShown(enemy)) << "the fourth dives again";
  }
}

TEST(EnemyBottom, ARiserOfALaterWaveCountsTicksFromItsOwnStart) {
  EnemyArena a(3, kFixture);
  game::EnemyBottom& late = a.Kind<game::EnemyBottom>("Late");
  game::EnemyBottom& early = a.Kind<game::EnemyBottom>("Riser");
  a.Start();
  const double start = a.g.E().Time();
  RunToTick(a, start, 2, 3);
  // The late one came with the first tick, which it did not hear: the second only counts for it,
  // while the first wave dives.
  EXPECT_EQ(late.hideDownCellTrigger, 4);
  // Fails only for a bar that exists but is hidden, the sign of a dive.
  EXPECT_TRUE(BarShown(late) || !late.healthBar);
  EXPECT_FALSE(BarShown(early));
  a.Run(1);
  EXPECT_FLOAT_EQ(late.GetEntity().Position().y, kY);
  RunToTick(a, start, 3, 3);
  // With the frame from RunToTick this is 0.89 s after the tick, inside the short stay at the
  // bottom between 0.8 and 1.0 s.
  a.Run(0.875f);
  EXPECT_FLOAT_EQ(late.GetEntity().Position().y, kY - 3) << "its second tick dives";
  EXPECT_FLOAT_EQ(early.GetEntity().Position().y, kY);
}

TEST(EnemyBottom, RemovedDuringADiveItLeavesNoSequenceAndHearsNoTick) {
  EnemyArena a(3, kFixture);
  game::EnemyBottom& enemy = a.Kind<game::EnemyBottom>("Riser");
  a.Start();
  const double start = a.g.E().Time();
  RunToTick(a, start, 2, 3);
  a.Run(0.5f);
  // These handles are held apart from the enemy so that they can still be asked once it is gone.
  // About 0.52 s into the dive the sequence for the return is active too, though the rise starts
  // only at 1.0 s.
  const engine::Tween dive = enemy.hideDownCellSequence;
  const engine::Tween back = enemy.hideUpCellsSequnce;
  ASSERT_TRUE(dive.IsActive());
  ASSERT_TRUE(back.IsActive());
  a.s->Destroy(&enemy.GetEntity());
  a.Run(kFrame);
  const double removed = a.g.E().Time();
  EXPECT_FALSE(dive.IsActive());
  EXPECT_FALSE(back.IsActive());
  // Over three more periods the other risers go on diving; the removed one (at x 0) adds no
  // hole and no surfacing.
  a.Run(9);
  // Counts spawns later than the removal whose position starts with `at`; the comma in "[0," keeps
  // an x such as 0.5 from matching.
  auto spawnsAt = [&](const std::string& file, const std::string& at) {
    int n = 0;
    for (const std::string& l : a.g.TraceLines("spawn"))
      n += l.find(file) != std::string::npos && l.find("\"position\":" + at) != std::string::npos &&
           std::stod(l.substr(l.find(':') + 1)) > removed;
    return n;
  };
  EXPECT_EQ(spawnsAt("hole.json", "[0,"), 0);
  EXPECT_EQ(spawnsAt("puff.json", "[0,"), 0);
  EXPECT_GT(spawnsAt("hole.json", "[3,"), 0) << "its neighbour still dives";
}

TEST(EnemyBottom, ADeadRiserStillDivesWhileItsEntityLasts) {
  EnemyArena a(3, kFixture);
  game::EnemyBottom& enemy = a.Kind<game::EnemyBottom>("Riser");
  a.Start();
  const double start = a.g.E().Time();
  // The hit comes 0.25 s before the diving tick, so the check is made about 0.87 s after it, with
  // the riser in mid-sink and its entity still present.
  a.RunUntil([&] { return a.Since(start) >= 2 * 3 - 0.25; });
  a.Hit(enemy, 1000);
  ASSERT_TRUE(enemy.enemyDied);
  RunToTick(a, start, 2, 3);
  a.Run(0.6f);
  ASSERT_NE(a.Enemies().FindChild("Riser"), nullptr) << "the death animation has not ended";
  EXPECT_LT(enemy.GetEntity().Position().y, kY - 1) << "dead, and diving";
}

TEST(EnemyBottom, APeriodUnderThreeSecondsIsLoggedOnceAndTheRiserStillComesBack) {
  EnemyArena a(2, kFixture);
  game::EnemyBottom& enemy = a.Kind<game::EnemyBottom>("Riser");
  a.Start();
  const double start = a.g.E().Time();
  a.Run(0.25f);
  ASSERT_EQ(a.Lines("log", "level risers: a period of 2 s is under the 3 s"), 1) << a.g.TraceText();
  RunToTick(a, start, 2, 2);
  a.Run(0.8f);
  EXPECT_FLOAT_EQ(enemy.GetEntity().Position().y, kY - 3);
  a.Run(0.7f);  // the return may not start before the sink has ended
  EXPECT_FLOAT_EQ(enemy.GetEntity().Position().y, kY) << "back on the floor before the next tick";
  EXPECT_TRUE(BarShown(enemy));
  RunToTick(a, start, 5, 2);
  EXPECT_EQ(a.Lines("log", "rising enemies need"), 1) << "once per level, for all its risers";
}
