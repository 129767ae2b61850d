/*
 * Turns key presses into replay steps per frame.
 */
#include "PlaybackKeys.h"

int PlaybackKeys::Steps(int due) {
  events_.Sample();
  if (events_.KeyDown('p')) paused_ = !paused_;
  if (events_.KeyDown('d')) fast_ = !fast_;
  // N gives one step even when `due` is 0.
  if (paused_) return events_.KeyDown('n') ? 1 : 0;
  return fast_ ? 2 * due : due;
}
