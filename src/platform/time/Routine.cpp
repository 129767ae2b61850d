#include "platform/time/Routine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"

namespace engine {

namespace {
// The scheduler whose routine is executing; waits read its clock. Only the main thread runs
// routines, and only inside a scheduler call.
RoutineScheduler* gRunning = nullptr;
const double* gNow = nullptr;
const uint64_t* gFrame = nullptr;
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Routine::promise_type::unhandled_exception() {
  // Game logic does not throw; a routine that does is a programmer error.
  std::fprintf(stderr, "routine: unhandled exception\n");
  std::terminate();
}

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
  assert(gNow && "WaitSeconds awaited outside a running routine");
  h.promise().wait = {RoutineWait::kSeconds, *gNow + static_cast<double>(seconds), *gFrame};
}

void WaitFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
  assert(gFrame && "WaitFrame awaited outside a running routine");
  h.promise().wait = {RoutineWait::kFrame, 0, *gFrame};
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : slots_)
    if (s.h) s.h.destroy();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  s.h = routine.Release();
  s.owner = &owner;
  s.scene = &owner.GetScene();
  s.ownerEntity = owner.GetEntity().Ref();
  s.order = nextOrder_++;
  s.stopRequested = false;
  live_.push_back(index);
  RoutineHandle handle{index, s.generation};
  Run(index);  // up to the first wait
  return handle;
}

void RoutineScheduler::Run(uint32_t index) {
  RoutineScheduler* prevSched = gRunning;
  const double* prevNow = gNow;
  const uint64_t* prevFrame = gFrame;
  gRunning = this;
  gNow = &now_;
  gFrame = &frame_;
  slots_[index].running = true;
  auto h = slots_[index].h;
  h.resume();
  // The slot vector may have grown during the resume: index again.
  Slot& s = slots_[index];
  s.running = false;
  gRunning = prevSched;
  gNow = prevNow;
  gFrame = prevFrame;
  if (h.done() || s.stopRequested) {
    Free(index);
  } else {
    s.wait = h.promise().wait;
  }
}

void RoutineScheduler::Free(uint32_t index) {
  Slot& s = slots_[index];
  if (s.running) {
    s.stopRequested = true;  // torn down when it suspends
    return;
  }
  if (!s.h) return;
  auto h = s.h;
  s.h = nullptr;
  s.owner = nullptr;
  s.scene = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  free_.push_back(index);
  live_.erase(std::find(live_.begin(), live_.end(), index));
  h.destroy();  // may run destructors of the routine's locals; the slot is already free
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (IsRunning(handle)) Free(handle.index);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return handle.index < slots_.size() && slots_[handle.index].generation == handle.generation &&
         slots_[handle.index].h && !slots_[handle.index].stopRequested;
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
  std::vector<uint32_t> doomed;
  for (uint32_t i : live_)
    if (slots_[i].owner == owner) doomed.push_back(i);
  for (uint32_t i : doomed) Free(i);
}

void RoutineScheduler::StopScene(const Scene* scene) {
  std::vector<uint32_t> doomed;
  for (uint32_t i : live_)
    if (slots_[i].scene == scene) doomed.push_back(i);
  for (uint32_t i : doomed) Free(i);
}

void RoutineScheduler::ResumeDue() {
  // Snapshot: routines started while resuming wait for a later frame.
  // The list's storage is kept from frame to frame (taken, so that a nested call gets its own).
  std::vector<std::pair<uint32_t, uint32_t>> due;
  due.swap(dueScratch_);
  // Grown only when more routines live than ever before, and written in place: nearly every
  // routine is waiting, so filling the list is most of the call.
  const size_t n = live_.size();
  if (due.size() < n) due.resize(n);
  for (size_t k = 0; k < n; ++k) due[k] = {live_[k], slots_[live_[k]].generation};
  for (size_t k = 0; k < n; ++k) {
    const auto [i, gen] = due[k];
    Slot& s = slots_[i];
    if (s.generation != gen || !s.h || s.stopRequested) continue;
    if (!s.ownerEntity.Get()) {  // owner destroyed without the scheduler being told
      Free(i);
      continue;
    }
    const RoutineWait& w = s.wait;
    if (w.frame >= frame_) continue;  // never resumes in the frame it suspended
    if (w.kind == RoutineWait::kSeconds && now_ + kTimeEpsilon < w.until) continue;
    Run(i);
  }
  dueScratch_.swap(due);
}

size_t RoutineScheduler::RunningCount() const {
  return live_.size();
}

}  // namespace engine
