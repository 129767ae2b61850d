// The windowed game's frame loop on the desktop, on a fake clock: it runs the game's steps at
// their rate whether presenting waits for the display or not, sleeps instead of spinning, caps
// the catch-up after a stall, leaves the time in the background out, and ends when told to.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/app/FrameLoop.h"

using engine::FrameResult;

namespace {

constexpr double kStep = 1.0 / 60.0;

// A loop on fake time: `work(now)` says when a frame that started at `now` is done (drawing,
// presenting); the loop stops once `seconds` of fake time have passed.
struct FakeRun {
  double now = 100;
  int frames = 0, sleeps = 0;
  std::vector<int> steps;

  void Run(double seconds, const std::function<double(double)>& work,
           const std::function<FrameResult(int frame)>& result = nullptr) {
    const double end = now + seconds;
    engine::LoopClock clock;
    clock.now = [this] { return now; };
    clock.sleepUntil = [this](double until) {
      ++sleeps;
      now = std::max(now, until);
    };
    engine::RunFrameLoop(
        [&](int due) {
          if (now >= end) return FrameResult::kStop;
          steps.push_back(due);
          FrameResult r = result ? result(frames) : FrameResult::kShown;
          ++frames;
          now = work(now);
          return r;
        },
        kStep, clock);
  }
  int TotalSteps() const {
    int s = 0;
    for (int n : steps) s += n;
    return s;
  }
};

// Presenting waits for the next refresh of a display at `hz`.
std::function<double(double)> Vsync(double hz) {
  return [hz](double now) { return (std::floor(now * hz + 1e-9) + 1) / hz; };
}

}  // namespace

TEST(FrameLoop, RunsSixtyStepsASecondAtAnyPresentingSpeed) {
  struct Case {
    const char* what;
    std::function<double(double)> work;
    int perFrame;  // steps every frame runs
  };
  const Case cases[] = {
      // Software GL: presenting returns at once, 1 ms a frame.
      {"no vsync", [](double now) { return now + 0.001; }, 1},
      {"vsync at 60 Hz", Vsync(60), 1},
      {"vsync at 144 Hz", Vsync(144), 1},
      // Drawing takes 1/30 s: every frame runs the two steps that came due meanwhile.
      {"a slow machine", [](double now) { return now + 1.0 / 30; }, 2},
  };
  for (const Case& c : cases) {
    FakeRun run;
    run.Run(10, c.work);
    EXPECT_NEAR(run.TotalSteps(), 600, 2) << c.what;
    // After its first frame or two a steady display settles to the same count every frame.
    for (size_t i = 2; i < run.steps.size(); ++i)
      ASSERT_EQ(run.steps[i], c.perFrame) << c.what << ", frame " << i;
  }
}

TEST(FrameLoop, SleepsUntilTheNextStepInsteadOfSpinning) {
  FakeRun run;
  run.Run(5, [](double now) { return now + 0.001; });
  // One frame per step, and a sleep between each two: no frame ran without a step due.
  EXPECT_NEAR(run.frames, 300, 1);
  EXPECT_GE(run.sleeps, run.frames - 1);
}

TEST(FrameLoop, AfterAStallItCatchesUpAFewStepsAndThenLetsTheTimeGo) {
  FakeRun run;
  // Frame 10 takes two seconds (a page fault storm, a debugger stop).
  int frame = 0;
  run.Run(4, [&](double now) { return now + (frame++ == 10 ? 2.0 : 0.001); });
  EXPECT_EQ(run.steps[11], 4) << "a few steps, not the 120 the stall held";
  EXPECT_EQ(*std::max_element(run.steps.begin(), run.steps.end()), 4);
  // About 2 s of steps were played, the 2 s of the stall were not.
  EXPECT_NEAR(run.TotalSteps(), 120 + 4, 3);
}

TEST(FrameLoop, TheTimeInTheBackgroundIsNotPlayedAndStopEndsTheLoop) {
  FakeRun run;
  // Frame 5 finds the window in the background; it stays there for 10 s.
  run.Run(
      12, [&](double now) { return now + (run.frames == 6 ? 10.0 : 0.001); },
      [](int frame) { return frame == 5 ? FrameResult::kPaused : FrameResult::kShown; });
  EXPECT_EQ(run.steps[6], 1) << "the frame after the return runs one step";
  EXPECT_NEAR(run.TotalSteps(), 2 * 60 + 1, 3) << "the 10 s away are not played";
}

TEST(FrameLoop, OnTheRealClockStepsComeAtTheirRate) {
  int frames = 0;
  auto start = std::chrono::steady_clock::now();
  engine::RunFrameLoop(
      [&](int) { return ++frames > 10 ? FrameResult::kStop : FrameResult::kShown; }, 1.0 / 50);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Ten steps at 50 a second take at least 0.18 s, less the first (an upper bound would be a
  // timing goal).
  EXPECT_GE(seconds, 0.17);
}
