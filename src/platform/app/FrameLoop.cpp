#include "platform/app/FrameLoop.h"

#include <chrono>
#include <thread>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

struct LoopState {
  std::function<FrameResult(float)> frame;
  std::function<int()> targetRate;
  Clock::time_point last = Clock::now();
  float dt = 1.f / 60.f;
};

// One turn of the loop.
FrameResult Turn(LoopState& s, bool pace) {
  FrameResult r = s.frame(s.dt);
  if (r == FrameResult::kStop) return r;
  if (r == FrameResult::kPaused) {
    // The time spent in the background is not game time.
    s.last = Clock::now();
    s.dt = 1.f / 60.f;
    return r;
  }
  if (int target = pace && s.targetRate ? s.targetRate() : 0; target > 0) {
    Clock::time_point due = s.last + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(1.0 / target));
    std::this_thread::sleep_until(due);
  }
  Clock::time_point now = Clock::now();
  s.dt = std::chrono::duration<float>(now - s.last).count();
  s.last = now;
  return r;
}

}  // namespace

void RunFrameLoop(std::function<FrameResult(float dt)> frame, std::function<int()> targetRate) {
  // Lives as long as the loop; in the browser that is the page's life.
  auto* state = new LoopState{std::move(frame), std::move(targetRate)};
#ifdef __EMSCRIPTEN__
  emscripten_set_main_loop_arg(
      [](void* arg) {
        FrameResult r = Turn(*static_cast<LoopState*>(arg), false);
        if (r == FrameResult::kStop) emscripten_cancel_main_loop();
        // The page counts shown frames (its loading bar goes at the first; tests measure them).
        if (r == FrameResult::kShown)
          EM_ASM({
            if (Module.ricochetFrameShown) Module.ricochetFrameShown();
          });
      },
      state, 0, true);
#else
  while (Turn(*state, true) != FrameResult::kStop) {
  }
  delete state;
#endif
}

}  // namespace engine
