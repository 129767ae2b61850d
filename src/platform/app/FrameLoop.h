#pragma once
// The windowed game's frame loop. On the desktop it loops in the calling thread and paces itself
// to the game's target frame rate; in the browser the page's animation frames drive it (at the
// display's rate), since a page must hand control back to the browser between frames.

#include <functional>

namespace engine {

/// What one frame did.
enum class FrameResult {
  kShown,   ///< the game advanced and a frame was shown
  kPaused,  ///< the game is in the background: its clock holds, the next frame's step restarts
  kStop,    ///< quitting: the loop ends
};

/// Calls `frame` with the seconds since the last frame shown (1/60 the first time) until it
/// returns kStop. `targetRate` gives the frames per second to wait for after each shown frame
/// (0: as fast as presenting allows); the browser ignores it and keeps to the display.
/// On the desktop this returns when the loop ends. In the browser it does not return: the page
/// keeps running, and the caller's locals stay alive for the loop to use.
void RunFrameLoop(std::function<FrameResult(float dt)> frame, std::function<int()> targetRate);

}  // namespace engine
