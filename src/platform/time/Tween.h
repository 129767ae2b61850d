#pragma once
// Tweens move a value from wherever it is when the tween starts to an end value over game time;
// sequences play tweens, pauses and callbacks one after another. The engine owns one `Tweens`
// and calls `Advance` once per frame, after timed routines resume and before deferred
// destruction.
//
// Timing is absolute: a tween started at game time T with duration d shows
// start + (end - start) * ease((now - T) / d) at each Advance and completes in the first Advance
// whose time has reached T + d (within 1e-6 s). Frame times are never summed, so uneven frames
// give the same values as even ones. A sequence step begins at its exact scheduled time even when
// that falls inside a frame.
//
// `Tween` and `Tweens` share this header: the handle is meaningless without its manager.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/Handles.h"
#include "platform/core/Math.h"
#include "platform/time/Ease.h"

namespace engine {

class Tween;

/// Owns every tween and sequence of one engine and advances them. Not thread-safe: use it from
/// the main thread only. Every method except `Advance` may be called from tween callbacks
/// (setters, getters, OnComplete, sequence callbacks).
class Tweens {
 public:
  /// `now` is the engine's game time in seconds; it is read, never written, and must outlive
  /// this object. `alive` tells whether a target entity still exists (the engine passes
  /// `[](EntityRef r) { return r.Get() != nullptr; }`); it is never asked about a default (none)
  /// target, must not create or kill tweens, and an empty function means every target is alive.
  Tweens(const double& now, std::function<bool(EntityRef)> alive);
  /// Drops every tween without calling anything; outstanding handles read inactive.
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  /// The ease tweens get when they are created, and what `Ease::Default` stands for.
  /// OutQuad unless set.
  Ease DefaultEase() const;
  /// Changes the default for tweens created (or given `Ease::Default`) from now on; running
  /// tweens keep their curve. `Ease::Default` itself is refused (asserts).
  void SetDefaultEase(Ease e);

  /// A tween of one property of `target` from its value when the tween starts (read through
  /// `get` at the first Advance) to `end` over `duration` seconds (>= 0, finite). `set` is
  /// called with each new value; both must be non-empty. A none `target` is always alive.
  /// The tween is first advanced in the next Advance, also when created during one.
  Tween To(EntityRef target, std::function<float()> get, std::function<void(float)> set, float end,
           float duration);
  /// As the float form, component by component.
  Tween To(EntityRef target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end,
           float duration);
  /// As the float form, component by component. Euler angles are not normalised, so 0 to 360
  /// degrees is a full turn.
  Tween To(EntityRef target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
           float duration);
  /// As the float form, channel by channel (alpha included).
  Tween To(EntityRef target, std::function<Color()> get, std::function<void(Color)> set, Color end,
           float duration);
  /// An empty sequence bound to `target` (none: always alive), timed from now. Fill it with
  /// Append, AppendInterval and AppendCallback; an empty sequence completes at its first Advance.
  Tween Sequence(EntityRef target = {});

  /// Kills every tween and sequence that exists when called (see `Tween::Kill`). Tweens created
  /// by OnComplete callbacks during a completing KillAll survive it.
  void KillAll(bool complete = false);

  /// Advances everything to the engine's current game time. Called once per frame by the engine;
  /// not from a tween callback (asserts).
  void Advance();

  /// Number of tweens and sequences playing on their own (steps of a sequence are not counted).
  size_t ActiveCount() const;

 private:
  friend class Tween;
  class Store;  // slot storage, defined in Tween.cpp; shared with handles so they never dangle
  std::shared_ptr<Store> store_;
};

/// Handle to a tween or a sequence. Cheap to copy. Reads as inactive once the tween completed or
/// was killed (or its manager is gone); every method on an inactive or default handle is a
/// harmless no-op. All methods may be called from tween callbacks.
///
/// A tween appended to a sequence becomes one of its steps: the sequence decides when it plays,
/// and its handle stays active as long as the sequence is. Killing a step leaves a pause of its
/// length in the sequence.
class Tween {
 public:
  Tween() = default;

  /// True while the tween or sequence is playing (or waiting to play).
  bool IsActive() const;
  /// Curve of a tween; `Ease::Default` means the manager's current default. Tweens only: a
  /// sequence asserts.
  Tween& SetEase(Ease e);
  /// Called once when the tween completes (for a step: each time the step completes in a pass of
  /// its sequence), or on Kill(true). Not called when killed without completing or when the
  /// target died. Replaces an earlier function.
  Tween& OnComplete(std::function<void()> fn);
  /// Number of times to play (>= 1; default 1). -1 loops endlessly, restarting from the
  /// beginning at the exact time each run ends; start values are the ones captured on the first
  /// run. A step of a sequence must loop a finite number of times, set before appending.
  Tween& SetLoops(int loops);
  /// Sequences only: makes `t` the next step; it is no longer advanced on its own and starts
  /// (reading its start value) when the step before it ends. `t` must be active, not already a
  /// step, not this sequence or one containing it, and not loop endlessly (asserts).
  Tween& Append(Tween t);
  /// Sequences only: a pause of `seconds` (>= 0, finite) as the next step.
  Tween& AppendInterval(float seconds);
  /// Sequences only: `fn` is called when the sequence reaches this step.
  Tween& AppendCallback(std::function<void()> fn);
  /// Stops the tween now. complete=true first jumps every property to its end value and calls
  /// OnComplete once; for a sequence, the steps not yet finished in the current run are finished
  /// in order (end values, their OnComplete, callbacks) before the sequence's OnComplete, endless
  /// loops included. A tween whose target died is dropped without calling anything.
  void Kill(bool complete = false);

 private:
  friend class Tweens;
  Tween(std::weak_ptr<Tweens::Store> store, uint32_t index, uint32_t generation)
      : store_(std::move(store)), index_(index), generation_(generation) {}

  std::weak_ptr<Tweens::Store> store_;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
