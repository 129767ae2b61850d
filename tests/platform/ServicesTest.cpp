// Small services: seeded random draws, pointer sampling, haptics, Euler angles.

#include <gtest/gtest.h>

#include <set>

#include "platform/core/Math.h"
#include "platform/services/Haptics.h"
#include "platform/services/Input.h"
#include "platform/services/Random.h"

// The game's generator and the small one effects use share the draws, so both must keep them.
template <typename R>
class RandomDraws : public testing::Test {};
using Generators = testing::Types<engine::Random, engine::LightRandom>;
// Runs each typed test below once per generator. A type added to the list needs a constructor from
// a seed, Range for ints and floats, Value, SetSeed and Seed.
TYPED_TEST_SUITE(RandomDraws, Generators);

TYPED_TEST(RandomDraws, IntDrawsIncludeBothNamedEndsAndNothingElse) {
  TypeParam r(7);
  // With 2000 draws over eight values, missing one of them by chance is practically impossible,
  // and the fixed seed makes the outcome repeat.
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(1, 8);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 8);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(r.Range(5, 5), 5);
  // Ends given in the wrong order are accepted and span the same closed range.
  int v = r.Range(3, -3);
  EXPECT_TRUE(v >= -3 && v <= 3);
}

TYPED_TEST(RandomDraws, FloatDrawsStayInTheClosedRangeAndSeedsRepeat) {
  // The two generators are drawn in step, so a difference shows at the very draw where it begins.
  TypeParam a(99), b(99);
  float lo = 1, hi = 0;
  double sum = 0;
  for (int i = 0; i < 5000; ++i) {
    float v = a.Range(-2.f, 2.f);
    ASSERT_EQ(v, b.Range(-2.f, 2.f)) << "same seed, same sequence";
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
    ASSERT_GE(v, -2.f);
    ASSERT_LE(v, 2.f);
  }
  // The outer 0.01 is 1/400 of the range, so about twelve of the 5000 draws should land there at
  // each end.
  EXPECT_LT(lo, -1.99f);
  EXPECT_GT(hi, 1.99f);
  // The mean of 5000 even draws over this range strays by about 0.016, so 0.1 leaves roughly six
  // times that.
  EXPECT_NEAR(sum / 5000, 0, 0.1) << "draws spread evenly about the middle";
  EXPECT_EQ(a.Range(3.f, 3.f), 3.f);
}

TYPED_TEST(RandomDraws, ReseedingRestartsTheSequenceAndSeedsDiffer) {
  TypeParam a(5), b(6);
  const float first = a.Value();
  EXPECT_NE(first, b.Value());
  // Moves the generator further on, so that the match below can only come from the reseeding.
  a.Value();
  a.SetSeed(5);
  EXPECT_EQ(a.Value(), first);
  EXPECT_EQ(a.Seed(), 5u);
}

TEST(Input, DownHeldUpFollowThePointerFrameByFrame) {
  engine::Input in;
  struct Step {
    std::vector<char> events;  // d(own) m(ove) u(p)
    bool down, held, up;
  };
  // All steps share one Input, so each begins in the state the one before left. In the last step a
  // press and its release fall between two samples: both edges are reported in the same frame, and
  // the pointer does not count as held.
  const Step steps[] = {
      {{}, false, false, false},       {{'d'}, true, true, false},  {{'m'}, false, true, false},
      {{}, false, true, false},        {{'u'}, false, false, true}, {{}, false, false, false},
      {{'d', 'u'}, true, false, true},
  };
  int i = 0;
  for (const Step& s : steps) {
    for (char e : s.events) {
      if (e == 'd') in.QueueDown({10, 20});
      if (e == 'm') in.QueueMove({30, 40});
      if (e == 'u') in.QueueUp();
    }
    // One sample stands for one frame. The down and up flags last for a single sample, while held
    // stays until the release.
    in.Sample();
    EXPECT_EQ(in.PointerDown(), s.down) << "step " << i;
    EXPECT_EQ(in.PointerHeld(), s.held) << "step " << i;
    EXPECT_EQ(in.PointerUp(), s.up) << "step " << i;
    ++i;
  }
  // A release carries no position, so the place of the last press remains, not the earlier move to
  // (30, 40).
  EXPECT_EQ(in.PointerPosition(), (engine::Vec2{10, 20}));
}

TEST(Haptics, TheGlobalFlagSilencesEveryPreset) {
  engine::Haptics h;
  engine::RecordingHaptics rec;
  h.SetBackend(&rec);
  h.Play(engine::HapticPreset::MediumImpact);
  h.SetEnabled(false);
  // Presets played while disabled are dropped, not queued: nothing extra appears once the flag is
  // on again.
  h.Play(engine::HapticPreset::Warning);
  h.Play(engine::HapticPreset::Success);
  h.SetEnabled(true);
  h.Play(engine::HapticPreset::Success);
  EXPECT_EQ(rec.played, (std::vector<engine::HapticPreset>{engine::HapticPreset::MediumImpact,
                                                           engine::HapticPreset::Success}));
}

TEST(Math, EulerAnglesRoundTrip) {
  const engine::Vec3 cases[] = {{0, 0, 0},  {30, 0, 0},    {0, 45, 0},
                                {0, 0, 60}, {10, 200, 30}, {-20, 90, 5}};
  for (engine::Vec3 e : cases) {
    engine::Quat q = engine::Quat::Euler(e);
    // Different angle triples can describe one rotation, so the test compares what the rotations
    // do to a vector and not the angles themselves.
    engine::Quat back = engine::Quat::Euler(q.ToEuler());
    // Same rotation (q and -q are the same), applied to a test vector.
    engine::Vec3 v{0.3f, -1.2f, 2.f};
    engine::Vec3 a = q * v, b = back * v;
    EXPECT_NEAR(a.x, b.x, 1e-4) << e.x << "," << e.y << "," << e.z;
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
  }
  // Yaw of 90 degrees turns forward (+z) to +x.
  engine::Vec3 f = engine::Quat::Euler({0, 90, 0}) * engine::Vec3{0, 0, 1};
  EXPECT_NEAR(f.x, 1, 1e-6);
  EXPECT_NEAR(f.z, 0, 1e-6);
}
