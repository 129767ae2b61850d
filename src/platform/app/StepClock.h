#pragma once
// Turns a real clock into fixed game steps: how many steps of `step` seconds of game time a frame
// of the window or the page runs. The game advances one step per `step` of real time whatever
// rate the display refreshes at; a frame that comes early runs none, a late one runs the steps it
// missed, but after a stall at most `maxSteps`, and the rest of the time is let go (so a slow
// machine plays slower instead of spending ever more frames catching up).
// Times are seconds of any clock that only goes forward; the caller reads it, so tests fake it.

namespace engine {

class StepClock {
 public:
  /// A step counts as due this fraction of a step before its time, so that a display refreshing
  /// at the step rate, whose frames come a little early or late, runs one step every frame
  /// rather than none in one and two in the next. It never changes the number of steps a second.
  static constexpr double kEarly = 0.25;

  /// `step` > 0 seconds; `maxSteps` >= 1 steps in one frame at most.
  explicit StepClock(double step = 1.0 / 60.0, int maxSteps = 4);

  /// Starts counting from `now`: the first step is due at once. Also after a pause, so that the
  /// time away is not played.
  void Restart(double now);
  /// The steps due at `now` (0 up to `maxSteps`), counted as run.
  int Advance(double now);
  /// When the next step is due (a frame loop without vsync sleeps until then).
  double NextDue() const { return next_; }
  double Step() const { return step_; }

 private:
  double step_;
  int maxSteps_;
  double next_ = 0;
};

}  // namespace engine
