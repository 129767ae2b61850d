// Fixed game steps from a real clock: one step per 1/60 s of real time whatever rate the frames
// come at, a frame a little early or late still runs its step, and a stall plays a few steps
// and lets the rest of the time go.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/app/StepClock.h"

using engine::StepClock;

namespace {

constexpr double kStep = 1.0 / 60.0;

// Steps of each frame when frames come every `period` seconds, shifted by `jitter(i)`.
std::vector<int> StepsPerFrame(double period, int frames, double (*jitter)(int) = nullptr) {
  StepClock clock(kStep);
  clock.Restart(10.0);
  std::vector<int> steps;
  for (int i = 0; i < frames; ++i)
    steps.push_back(clock.Advance(10.0 + period * i + (jitter ? jitter(i) : 0)));
  return steps;
}

int Sum(const std::vector<int>& v) {
  int s = 0;
  for (int n : v) s += n;
  return s;
}

}  // namespace

TEST(StepClock, SixtyStepsASecondAtEveryRefreshRate) {
  struct Case {
    double hz;
    int maxInAFrame;  // the most steps one frame runs
  };
  const Case cases[] = {{30, 2}, {50, 2}, {60, 1}, {90, 1}, {120, 1}, {144, 1}, {240, 1}, {700, 1}};
  for (const Case& c : cases) {
    // Ten seconds of frames: 600 steps, give or take the one the next frame would run.
    int frames = static_cast<int>(std::lround(10 * c.hz));
    std::vector<int> steps = StepsPerFrame(1 / c.hz, frames);
    EXPECT_NEAR(Sum(steps), 600, 1) << c.hz << " Hz";
    int most = 0;
    for (int n : steps) most = std::max(most, n);
    EXPECT_EQ(most, c.maxInAFrame) << c.hz << " Hz";
  }
}

TEST(StepClock, AFrameAFewMillisecondsEarlyOrLateStillRunsOneStep) {
  // A 60 Hz display whose frames come up to 3 ms off their time, either way.
  std::vector<int> steps = StepsPerFrame(kStep, 600, [](int i) {
    const double offsets[] = {0.003, -0.003, 0.001, -0.002, 0, 0.0025};
    return offsets[i % 6];
  });
  for (size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(steps[i], 1) << "frame " << i;
}

TEST(StepClock, AStallPlaysAFewStepsAndLetsTheRestGo) {
  StepClock clock(kStep, 4);
  clock.Restart(0);
  EXPECT_EQ(clock.Advance(0), 1) << "the first step is due at once";
  EXPECT_EQ(clock.Advance(0.005), 0) << "the next is not due yet";
  EXPECT_EQ(clock.Advance(kStep), 1);
  // Two seconds without a frame: four steps, not 120, then one per 1/60 s from there.
  EXPECT_EQ(clock.Advance(2.0), 4);
  EXPECT_EQ(clock.Advance(2.0 + 0.005), 0);
  EXPECT_EQ(clock.Advance(2.0 + kStep), 1);
  EXPECT_EQ(clock.Advance(2.0 + 2 * kStep), 1);
  // Three steps late is within the catch-up: all three are played.
  EXPECT_EQ(clock.Advance(2.0 + 5 * kStep), 3);
  EXPECT_NEAR(clock.NextDue(), 2.0 + 6 * kStep, 1e-9);
}

TEST(StepClock, ARestartDoesNotPlayTheTimeBefore) {
  StepClock clock(kStep);
  clock.Restart(0);
  EXPECT_EQ(clock.Advance(0), 1);
  // Back from the background 30 s later.
  clock.Restart(30);
  EXPECT_EQ(clock.Advance(30), 1);
  EXPECT_EQ(clock.Advance(30 + 0.5 * kStep), 0);
}

TEST(StepClock, OtherStepLengths) {
  // --dt 0.02: fifty steps a second.
  StepClock clock(0.02);
  clock.Restart(0);
  int total = 0;
  for (int i = 0; i < 1200; ++i) total += clock.Advance(i / 120.0);
  EXPECT_NEAR(total, 500, 1);
}
