#include "platform/app/StepClock.h"

#include <cmath>

namespace engine {

StepClock::StepClock(double step, int maxSteps) : step_(step), maxSteps_(maxSteps) {}

void StepClock::Restart(double now) {
  next_ = now;
}

int StepClock::Advance(double now) {
  double behind = (now - next_) / step_ + kEarly;
  if (behind < 0) return 0;
  double due = std::floor(behind) + 1;
  if (due > maxSteps_) {
    // A stall: play a few steps, and count the next from now, not from when it should have come.
    next_ = now + step_;
    return maxSteps_;
  }
  next_ += due * step_;
  return static_cast<int>(due);
}

}  // namespace engine
