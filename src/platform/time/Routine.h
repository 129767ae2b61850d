#pragma once
// Timed routines: C++20 coroutines owned by a component. A routine runs at once up to its first
// wait, then resumes in step 6 of the frame loop once its wait has ended:
//
//   engine::Routine Blink() {
//     for (;;) { Toggle(); co_await engine::WaitSeconds(0.5f); }
//   }
//   ...  handle = StartRoutine(Blink());
//
// A routine stops when it returns, when its owner's entity is destroyed or deactivated, or
// through `Component::StopRoutine`. Stopping destroys the coroutine frame, so its locals are
// destructed; a routine that stops itself (by deactivating its own entity, say) is torn down at
// its next suspension.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Handles.h"
#include "platform/time/Coroutine.h"

namespace engine {

class Component;
class Scene;

/// Handle to a running routine; reads as not running once the routine ended or was stopped.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

/// What a routine waits for when it suspends.
struct RoutineWait {
  enum Kind { kNone, kSeconds, kFrame } kind = kNone;
  double until = 0;    ///< game time at which a kSeconds wait ends
  uint64_t frame = 0;  ///< frame number after which a kFrame wait ends
};

/// The return type of a routine function.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  /// Hands the coroutine over to the scheduler.
  std::coroutine_handle<promise_type> Release() {
    auto h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

/// `co_await WaitSeconds(s)`: resumes in the first frame whose game time has reached now + s.
struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
  void await_resume() const noexcept {}
};

/// `co_await WaitFrame()`: resumes in the next frame.
struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
  void await_resume() const noexcept {}
};

/// Runs the routines of one engine. Owned by the engine.
class RoutineScheduler {
 public:
  /// `now` and `frame` are the engine's game time and frame counter.
  RoutineScheduler(const double& now, const uint64_t& frame) : now_(now), frame_(frame) {}
  ~RoutineScheduler();

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle h);
  bool IsRunning(RoutineHandle h) const;
  /// Stops every routine owned by `owner` (deactivation, destruction).
  void StopOwnedBy(const Component* owner);
  /// Stops every routine owned by components of `scene` (scene teardown).
  void StopScene(const Scene* scene);
  /// Resumes every routine whose wait has ended, in the order they were started. Routines
  /// started during this call first resume in a later frame.
  void ResumeDue();
  size_t RunningCount() const;

 private:
  // What ResumeDue reads of every routine each frame comes first, within 48 bytes.
  struct Slot {
    std::coroutine_handle<Routine::promise_type> h;
    EntityRef ownerEntity;
    // The routine's wait as of its last suspension, kept here so that the per-frame check of
    // every waiting routine does not reach into its coroutine frame.
    RoutineWait wait;
    uint32_t generation = 1;
    bool running = false;  // currently executing (cannot be destroyed right now)
    bool stopRequested = false;
    const Component* owner = nullptr;
    const Scene* scene = nullptr;
    uint64_t order = 0;
  };
  void Run(uint32_t index);
  void Free(uint32_t index);

  const double& now_;
  const uint64_t& frame_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> live_;                             // indices in start order
  std::vector<std::pair<uint32_t, uint32_t>> dueScratch_;  // ResumeDue's snapshot, kept
  uint64_t nextOrder_ = 1;
};

}  // namespace engine
