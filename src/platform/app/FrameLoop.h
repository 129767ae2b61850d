#pragma once
// The windowed game's frame loop. The game advances in fixed steps of game time, one step per
// step of real time (StepClock): a display refreshing faster than the steps gets frames that run
// none, a slow one frames that run several. On the desktop the loop runs in the calling thread
// and sleeps until the next step is due, so that it never spins where presenting does not wait
// for the display (software GL, a driver without vsync); in the browser the page's animation
// frames drive it, since a page must hand control back to the browser between frames.

#include <functional>

namespace engine {

/// What one frame did.
enum class FrameResult {
  kShown,   ///< the game advanced and a frame was shown
  kPaused,  ///< the game is in the background: its clock holds, the next frame's step restarts
  kStop,    ///< quitting: the loop ends
};

/// How the desktop loop tells time: seconds from any start, and a wait until such a time.
/// The real clock unless a test fakes it; the browser always reads the page's clock.
struct LoopClock {
  std::function<double()> now;
  std::function<void(double until)> sleepUntil;
};

/// The steady clock and a sleep of the calling thread.
LoopClock RealLoopClock();

/// Calls `frame` with the number of steps of `step` seconds due (1 to 4) whenever at least one
/// is due, until it returns kStop. After kPaused the count starts again from that moment, so the
/// time in the background is not played. On the desktop this returns when the loop ends. In the
/// browser it does not return and `clock` is not used: the call throws to hand the page back to
/// the browser, which unwinds the C++ stack without running destructors, and with C++ exceptions
/// on (the web build's) each call on the way that can throw resets the stack pointer to where it
/// was. Only main's own locals are then safe: every animation frame's calls reuse the stack below
/// them, so whatever `frame` uses must be main's, static or on the heap, never a local of a
/// function that main called.
void RunFrameLoop(std::function<FrameResult(int steps)> frame, double step,
                  LoopClock clock = RealLoopClock());

}  // namespace engine
