#include "platform/app/FrameLoop.h"

#include <chrono>
#include <thread>
#include <utility>

#include "platform/app/StepClock.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

struct LoopState {
  std::function<FrameResult(int)> frame;
  LoopClock clock;
  StepClock steps;
};

// One turn of the loop: a frame when a step is due (its result in `r`); false when none was.
bool Turn(LoopState& s, FrameResult& r) {
  int due = s.steps.Advance(s.clock.now());
  if (due == 0) return false;
  r = s.frame(due);
  if (r == FrameResult::kPaused) s.steps.Restart(s.clock.now());
  return true;
}

}  // namespace

LoopClock RealLoopClock() {
  LoopClock c;
#ifdef __EMSCRIPTEN__
  c.now = [] { return emscripten_get_now() / 1000.0; };
  c.sleepUntil = [](double) {};
#else
  c.now = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
  c.sleepUntil = [](double until) {
    std::this_thread::sleep_until(Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(until))));
  };
#endif
  return c;
}

void RunFrameLoop(std::function<FrameResult(int steps)> frame, double step, LoopClock clock) {
#ifdef __EMSCRIPTEN__
  // The browser's animation frames come by the page's clock, whatever was passed.
  clock = RealLoopClock();
#endif
  // Lives as long as the loop; in the browser that is the page's life.
  auto* state = new LoopState{std::move(frame), std::move(clock), StepClock(step)};
  state->steps.Restart(state->clock.now());
#ifdef __EMSCRIPTEN__
  emscripten_set_main_loop_arg(
      [](void* arg) {
        FrameResult r = FrameResult::kShown;
        // A display faster than the steps gets animation frames with none due: nothing to run
        // or draw, and the canvas keeps showing the last picture.
        if (!Turn(*static_cast<LoopState*>(arg), r)) return;
        if (r == FrameResult::kStop) emscripten_cancel_main_loop();
        // The page counts shown frames (its loading bar goes at the first; tests measure them).
        if (r == FrameResult::kShown)
          EM_ASM({
            if (Module.ricochetFrameShown) Module.ricochetFrameShown();
          });
      },
      state, 0, true);
#else
  for (;;) {
    FrameResult r = FrameResult::kShown;
    // Nothing due yet (presenting did not wait for the display, or the display is faster than
    // the steps): sleep until the next step rather than spin.
    if (!Turn(*state, r)) {
      state->clock.sleepUntil(state->steps.NextDue());
      continue;
    }
    if (r == FrameResult::kStop) break;
  }
  delete state;
#endif
}

}  // namespace engine
