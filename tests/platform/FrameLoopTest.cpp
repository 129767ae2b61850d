// The windowed game's frame loop on the desktop: it ends when told to, and the frame after a
// pause does not count the time spent in the background.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/app/FrameLoop.h"

using engine::FrameResult;

TEST(FrameLoop, StopsWhenToldAndAPauseDoesNotCountTowardsTheNextStep) {
  // Frame 0 shown, 1 paused (and slow, as a window in the background waits), 2 shown, 3 stops.
  const FrameResult script[] = {FrameResult::kShown, FrameResult::kPaused, FrameResult::kShown,
                                FrameResult::kStop};
  std::vector<float> steps;
  size_t calls = 0;
  engine::RunFrameLoop(
      [&](float dt) {
        steps.push_back(dt);
        FrameResult r = script[calls++];
        if (r == FrameResult::kPaused) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return r;
      },
      [] { return 0; });
  ASSERT_EQ(calls, 4u) << "the loop ends at the frame that says stop";
  EXPECT_FLOAT_EQ(steps[0], 1.f / 60.f) << "the first step";
  EXPECT_FLOAT_EQ(steps[2], 1.f / 60.f) << "the step after a pause leaves the time away out";
  EXPECT_LT(steps[3], 0.25f) << "a shown frame's step is the time since it";
}

TEST(FrameLoop, PacesShownFramesToTheTargetRate) {
  int frames = 0;
  auto start = std::chrono::steady_clock::now();
  engine::RunFrameLoop(
      [&](float) { return ++frames > 10 ? FrameResult::kStop : FrameResult::kShown; },
      [] { return 50; });
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Ten shown frames at 50 per second take at least 0.2 s (an upper bound would be a timing goal).
  EXPECT_GE(seconds, 0.19);
}
