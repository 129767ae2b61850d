#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"

namespace engine {

namespace {
constexpr float kTimeEpsilon = 1e-6f;
// A very long frame of a short looping state fires at most this many passes of its events.
constexpr int64_t kMaxPassesPerFrame = 8;
const std::string kNoState;

// std::fmod(t, length), without the library call in the first two passes of a loop, where the
// remainder is t itself or t less one length: that difference of two floats within a factor of
// two of each other is exact, so it is what fmod returns. Zero, infinite and NaN operands fall
// through to fmod.
float Remainder(float t, float length) {
  const float at = std::fabs(t), al = std::fabs(length);
  if (at < al) return t;
  if (at < 2.f * al) return std::copysign(at - al, t);
  return std::fmod(t, length);
}
}  // namespace

int Animator::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::Set(std::string_view name, float value) {
  // A caller sets the same parameter frame after frame (a walker's "Walk"): the one set last is
  // tried before the search.
  int i = lastSet_;
  if (i < 0 || static_cast<size_t>(i) >= params_.size() ||
      params_[static_cast<size_t>(i)].name != name)
    i = IndexOf(name);
  if (i < 0) {
    lastSet_ = static_cast<int>(params_.size());
    params_.push_back({std::string(name), value});
    pickValid_ = false;
    blendValid_ = false;  // a blend float may have been missing so far
    return;
  }
  lastSet_ = i;
  Parameter& p = params_[static_cast<size_t>(i)];
  // Conditions compare values, so 0 and -0 pick alike; NaN counts as a change every time.
  if (!(p.value == value)) pickValid_ = false;
  p.value = value;
}

void Animator::SetStates(std::vector<AnimatorState> states) {
  states_ = std::move(states);
  // With no current state, Enter takes its branch without a fade.
  current_ = -1;
  ++entries_;  // an event of the old list that called this fires nothing more of it
  played_ = false;
  fading_ = false;
  pickValid_ = false;
  blendValid_ = false;
}

void Animator::SetBool(std::string_view name, bool value) {
  Set(name, value ? 1.f : 0.f);
}
bool Animator::GetBool(std::string_view name) const {
  return ValueAt(IndexOf(name)) != 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  Set(name, value);
}
float Animator::GetFloat(std::string_view name) const {
  return ValueAt(IndexOf(name));
}

bool Animator::HasState(const std::string& name) const {
  return std::any_of(states_.begin(), states_.end(),
                     [&](const AnimatorState& s) { return s.name == name; });
}

const std::string& Animator::CurrentState() const {
  return current_ >= 0 && current_ < static_cast<int>(states_.size())
             ? states_[static_cast<size_t>(current_)].name
             : kNoState;
}

bool Animator::Play(const std::string& name) {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name != name) continue;
    // Playing the current state again restarts it. When two states share a name, the first one is
    // entered.
    Enter(static_cast<int>(i), GetEngine().Time());
    // Set after Enter, which clears it.
    played_ = true;
    return true;
  }
  GetEngine().GetLog().Line("animation: entity '" + GetEntity().Name() + "' has no state \"" +
                            name + "\" to play");
  return false;
}

bool Animator::Holds(const AnimatorState& s) const {
  for (const AnimationCondition& c : s.when) {
    // A parameter that was never set reads as 0, so it meets a test for false and fails one for
    // true.
    float v = GetFloat(c.parameter);
    switch (c.kind) {
      case AnimationCondition::kIsTrue:
        if (v == 0) return false;
        break;
      case AnimationCondition::kIsFalse:
        if (v != 0) return false;
        break;
      case AnimationCondition::kAbove:
        // Written as a negated comparison so that NaN fails the test; the same goes for the one
        // below.
        if (!(v > c.value)) return false;
        break;
      case AnimationCondition::kBelow:
        if (!(v < c.value)) return false;
        break;
    }
  }
  return true;
}

// Inline: every update of every figure starts here.
inline int Animator::Select(double now) {
  if (played_ && current_ >= 0) {
    float t = static_cast<float>(now - enteredAt_) * timing_.speed;
    if (timing_.loop || t < timing_.length - kTimeEpsilon) return current_;
  }
  if (!pickValid_) Pick();
  return pick_ >= 0 ? pick_ : current_;
}

void Animator::Pick() {
  pick_ = -1;
  for (size_t i = 0; i < states_.size() && pick_ < 0; ++i)
    if (Holds(states_[i])) pick_ = static_cast<int>(i);
  pickValid_ = true;
}

void Animator::Enter(int index, double now) {
  if (current_ >= 0 && crossFade > 0) {
    // The fade starts from the pose last shown, which may itself be half blended, so interrupting
    // a fade causes no jump. The test for `crossFade` above 0 also keeps OnUpdate from starting a
    // fade that divides by zero.
    fadeFrom_ = pose_;
    fadeStart_ = now;
    fading_ = true;
  } else {
    fading_ = false;
  }
  current_ = index;
  const AnimatorState& s = states_[static_cast<size_t>(index)];
  timing_ = {s.length, s.speed, s.pose, s.loop, !s.events.empty()};
  blendValid_ = false;
  ++entries_;
  enteredAt_ = now;
  stateTime_ = 0;
  // Below 0, so that an event at time 0 still counts as ahead.
  firedUpTo_ = -1;
  played_ = false;
}

void Animator::OnStart() {
  // The first state shows from the first frame, without blending in from the rest pose.
  int first = Select(GetEngine().Time());
  // A state that Play entered before the start is left running.
  if (first >= 0 && current_ < 0) {
    Enter(first, GetEngine().Time());
    fading_ = false;
  }
}

void Animator::Invoke(const AnimatorState& s, const AnimationEvent& ev) {
  // Collected first: the operation may add or remove components.
  std::vector<std::pair<ComponentRef<Component>, const OperationInfo*>> targets;
  for (auto& c : GetEntity().Components()) {
    const ComponentType* t = c->Type();
    if (!t || (!ev.component.empty() && t->Name() != ev.component)) continue;
    // The first component that offers the operation gets the call, and the search ends there.
    if (const OperationInfo* op = t->FindOperation(ev.operation)) {
      targets.emplace_back(c.get(), op);
      break;
    }
  }
  if (targets.empty()) {
    // One log line per pair of state and operation, since a looping state would otherwise repeat
    // it every pass.
    std::string key = s.name + "/" + ev.operation;
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    GetEngine().GetLog().Line("animation: event \"" + ev.operation + "\" of state \"" + s.name +
                              "\" on entity '" + GetEntity().Name() + "': no " +
                              (ev.component.empty() ? "" : ev.component + " ") +
                              "component on the entity has that operation");
    return;
  }
  // The reference is resolved again at the call, because the component may be gone by then.
  for (auto& [ref, op] : targets)
    if (Component* c = ref.Get()) op->invoke(c);
}

// Lays the passes of a looping state end to end and collects the events between the two times.
// With length 0.5 and an event at 0.2, going from 0.4 to 0.8 covers passes 0 and 1; their events
// lie at 0.2 and 0.7, and only the second is due.
bool Animator::FireEvents(float from, float to) {
  const AnimatorState& state = states_[static_cast<size_t>(current_)];
  if (state.events.empty()) return true;
  int64_t firstPass = 0, lastPass = 0;
  if (state.loop) {
    firstPass = from < 0 ? 0 : static_cast<int64_t>(std::floor(from / state.length));
    lastPass = static_cast<int64_t>(std::floor((to + kTimeEpsilon) / state.length));
    // Keeps the newest passes: with length 0.5 and `to` at 10, the last pass is 20 and the first
    // becomes 13. Older ones are dropped, as the caller has already moved `firedUpTo_` on.
    firstPass = std::max(firstPass, lastPass - kMaxPassesPerFrame + 1);
  }
  std::vector<size_t> due;
  for (int64_t pass = firstPass; pass <= lastPass; ++pass)
    for (size_t i = 0; i < state.events.size(); ++i) {
      float at = static_cast<float>(pass) * state.length + state.events[i].time;
      if (at > from && at <= to + kTimeEpsilon) due.push_back(i);
    }
  if (due.empty()) return true;
  // Copied: an operation may change the list of states under us.
  const AnimatorState s = state;
  const uint64_t entry = entries_;
  for (size_t i : due) {
    Invoke(s, s.events[i]);
    // Comparing the counter also catches an event that replays the same state, which leaves
    // `current_` unchanged.
    if (entries_ != entry || !IsActive()) return false;
  }
  return true;
}

void Animator::OnUpdate() {
  if (states_.empty()) return;
  const double now = GetEngine().Time();
  int want = Select(now);
  if (want != current_ && want >= 0) Enter(want, now);
  if (current_ < 0) return;
  stateTime_ = static_cast<float>(now - enteredAt_) * timing_.speed;
  if (!timing_.loop) stateTime_ = std::min(stateTime_, timing_.length);
  if (stateTime_ > firedUpTo_) {
    float from = firedUpTo_;
    firedUpTo_ = stateTime_;
    if (timing_.hasEvents && !FireEvents(from, stateTime_)) return;
  }
  // Here no event changed the state (FireEvents returned true), so `timing_` still holds.
  if (!blendValid_) {
    const AnimatorState& s = states_[static_cast<size_t>(current_)];
    blendX_ = IndexOf(s.blendX);
    blendZ_ = IndexOf(s.blendZ);
    blendValid_ = true;
  }
  const float length = timing_.length;
  float progress;
  if (timing_.loop) {
    progress = Remainder(stateTime_, length) / length;
  } else {
    progress = Clamp01(stateTime_ / length);
  }
  float w = 1.f;
  if (fading_) {
    w = static_cast<float>(now - fadeStart_) / crossFade;
    if (w >= 1.f) fading_ = false;
  }
  if (!fading_) {
    // Evaluated straight into the kept pose, without a copy: a pose is 168 bytes, and this runs
    // for every figure every frame. A placement new initialises it from the call itself, where
    // an assignment or construct_at would copy from a temporary. (A pose owns nothing, so ending
    // the old one needs no destructor.)
    static_assert(std::is_trivially_destructible_v<Pose>);
    ::new (static_cast<void*>(&pose_))
        Pose(EvaluatePose(timing_.pose, progress, ValueAt(blendX_), ValueAt(blendZ_)));
    return;
  }
  const Pose target = EvaluatePose(timing_.pose, progress, ValueAt(blendX_), ValueAt(blendZ_));
  pose_ = Pose::Blend(fadeFrom_, target, w);
}

}  // namespace engine
