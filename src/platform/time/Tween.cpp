#include "platform/time/Tween.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

namespace {

// Two times this close count as equal, so that 25 frames of 0.02 s complete a 0.5 s tween on the
// 25th frame although their sum in floating point may be a hair short of 0.5.
constexpr double kEpsilon = 1e-6;

// Reports a misuse of the interface: aborts in debug builds; in release builds the caller then
// ignores the call.
bool Expect(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "Tweens: %s\n", what);
    assert(false && "tween misuse (see the message above)");
  }
  return ok;
}

float Mix(float a, float b, float e) {
  return a + (b - a) * e;
}
Vec2 Mix(Vec2 a, Vec2 b, float e) {
  return {Mix(a.x, b.x, e), Mix(a.y, b.y, e)};
}
Vec3 Mix(Vec3 a, Vec3 b, float e) {
  return {Mix(a.x, b.x, e), Mix(a.y, b.y, e), Mix(a.z, b.z, e)};
}
Color Mix(Color a, Color b, float e) {
  return {Mix(a.r, b.r, e), Mix(a.g, b.g, e), Mix(a.b, b.b, e), Mix(a.a, b.a, e)};
}

// The value a tween drives: how to read and write it, and where it goes from and to.
template <typename T>
struct Property {
  std::function<T()> get;
  std::function<void(T)> set;
  T start{};
  T end{};
};

// monostate: a sequence or a free slot.
using AnyProperty =
    std::variant<std::monostate, Property<float>, Property<Vec2>, Property<Vec3>, Property<Color>>;

// Calls `f` with the typed property, if there is one.
template <typename F>
void WithProperty(AnyProperty& p, F&& f) {
  std::visit(
      [&](auto& prop) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(prop)>, std::monostate>) f(prop);
      },
      p);
}

enum class SlotState : uint8_t { Free, Live, Dying };
enum class StepKind : uint8_t { Child, Interval, Callback };

struct Step {
  StepKind kind = StepKind::Interval;
  uint32_t child = 0;  // slot of the tween or sequence a Child step plays
  uint32_t childGeneration = 0;
  // Length in seconds. For a Child step this is refreshed whenever the child is live, so a
  // killed child leaves a pause as long as it was.
  double duration = 0;
  std::function<void()> callback;
};

// One tween or sequence. Slots live in a deque, so references stay valid while callbacks create
// more; a slot released during a callback is only cleared and reused once no callback runs.
struct Node {
  uint32_t generation = 1;
  SlotState state = SlotState::Free;
  bool isSequence = false;
  bool isStep = false;
  bool started = false;    // tween: start value captured
  bool stepBegun = false;  // sequence: the current step's child has been set up for this pass
  Ease ease = Ease::OutQuad;
  int loops = 1;
  int iteration = 0;  // runs (tween) or passes (sequence) completed
  uint32_t parent = 0;
  uint32_t parentGeneration = 0;
  EntityRef target;
  float duration = 0;    // tween: seconds per run
  double runStart = 0;   // start of the current run (tween) or pass (sequence)
  double stepStart = 0;  // sequence: start of the current step
  size_t cursor = 0;     // sequence: index of the current step
  AnyProperty property;
  std::vector<Step> steps;
  std::function<void()> onComplete;
};

struct Id {
  uint32_t index = 0;
  uint32_t generation = 0;
};

enum class Result { Running, Done, Gone };

void BumpGeneration(Node& n) {
  // 0 is what default handles carry, so it is never issued.
  if (++n.generation == 0) n.generation = 1;
}

// Node storage that never moves a node (callbacks hold references while new nodes are made),
// indexed with a shift and a mask: every tween's every frame goes through it.
template <typename T>
class ChunkedSlots {
 public:
  size_t size() const { return size_; }
  T& operator[](size_t i) { return chunks_[i >> kShift][i & kMask]; }
  const T& operator[](size_t i) const { return chunks_[i >> kShift][i & kMask]; }
  T& emplace_back() {
    if ((size_ >> kShift) == chunks_.size()) chunks_.push_back(std::make_unique<T[]>(kChunk));
    return (*this)[size_++];
  }

 private:
  static constexpr size_t kShift = 6, kChunk = size_t{1} << kShift, kMask = kChunk - 1;
  std::vector<std::unique_ptr<T[]>> chunks_;
  size_t size_ = 0;
};

}  // namespace

class Tweens::Store {
 public:
  Store(const double& now, std::function<bool(EntityRef)> alive)
      : now_(&now), alive_(std::move(alive)) {}

  Ease defaultEase = Ease::OutQuad;

  bool IsLive(Id id) const {
    return id.index < nodes_.size() && nodes_[id.index].generation == id.generation &&
           nodes_[id.index].state == SlotState::Live;
  }

  template <typename T>
  Id CreateTween(EntityRef target, std::function<T()> get, std::function<void(T)> set, T end,
                 float duration) {
    if (!Expect(get && set, "a tween needs a getter and a setter")) return {};
    if (!Expect(duration >= 0 && std::isfinite(duration), "tween duration must be finite, >= 0"))
      return {};
    const Id id = Allocate();
    Node& n = nodes_[id.index];
    n.target = target;
    n.ease = defaultEase;
    n.duration = duration;
    n.runStart = *now_;
    n.property = Property<T>{std::move(get), std::move(set), T{}, end};
    return id;
  }

  Id CreateSequence(EntityRef target) {
    const Id id = Allocate();
    Node& n = nodes_[id.index];
    n.isSequence = true;
    n.target = target;
    n.runStart = n.stepStart = *now_;
    return id;
  }

  void SetEase(Id id, Ease e) {
    if (!IsLive(id)) return;
    Node& n = nodes_[id.index];
    if (!Expect(!n.isSequence, "SetEase applies to tweens, not sequences")) return;
    n.ease = e == Ease::Default ? defaultEase : e;
  }

  void SetOnComplete(Id id, std::function<void()> fn) {
    if (IsLive(id)) nodes_[id.index].onComplete = std::move(fn);
  }

  void SetLoops(Id id, int loops) {
    if (!IsLive(id)) return;
    if (!Expect(loops == -1 || loops >= 1, "loops must be -1 (endless) or at least 1")) return;
    Node& n = nodes_[id.index];
    if (!Expect(!(n.isStep && loops == -1), "a step of a sequence cannot loop endlessly")) return;
    n.loops = loops;
  }

  void Append(Id seq, Id child) {
    if (!IsLive(seq) || !IsLive(child)) return;
    Node& s = nodes_[seq.index];
    Node& c = nodes_[child.index];
    if (!Expect(s.isSequence, "Append works on sequences only")) return;
    if (!Expect(!c.isStep, "the tween is already a step of a sequence")) return;
    if (!Expect(!Contains(child, seq), "a sequence cannot contain itself")) return;
    if (!Expect(c.loops != -1, "an endlessly looping tween cannot be a step")) return;
    c.isStep = true;
    c.parent = seq.index;
    c.parentGeneration = seq.generation;
    s.steps.push_back(Step{StepKind::Child, child.index, child.generation, Length(child), {}});
  }

  void AppendInterval(Id seq, float seconds) {
    if (!IsLive(seq)) return;
    if (!Expect(nodes_[seq.index].isSequence, "AppendInterval works on sequences only")) return;
    if (!Expect(seconds >= 0 && std::isfinite(seconds), "interval must be finite, >= 0")) return;
    nodes_[seq.index].steps.push_back(Step{StepKind::Interval, 0, 0, seconds, {}});
  }

  void AppendCallback(Id seq, std::function<void()> fn) {
    if (!IsLive(seq)) return;
    if (!Expect(nodes_[seq.index].isSequence, "AppendCallback works on sequences only")) return;
    nodes_[seq.index].steps.push_back(Step{StepKind::Callback, 0, 0, 0, std::move(fn)});
  }

  void Kill(Id id, bool complete) {
    if (!IsLive(id)) return;
    Busy busy(*this);
    Node& n = nodes_[id.index];
    if (!complete || !TargetAlive(n.target)) {
      Release(id.index);
      return;
    }
    // A dying slot has a generation no handle carries, so callbacks run while it completes
    // cannot kill, extend or complete it a second time.
    n.state = SlotState::Dying;
    BumpGeneration(n);
    const Id dying{id.index, n.generation};
    Complete(dying);
    std::function<void()> fn = std::move(n.onComplete);
    Release(id.index);
    if (fn) fn();
  }

  void KillAll(bool complete) {
    Busy busy(*this);
    // A copy: completion callbacks may create tweens, which this call leaves alone.
    const std::vector<Id> snapshot = running_;
    for (const Id id : snapshot) {
      if (IsLive(id) && !nodes_[id.index].isStep) Kill(id, complete);
    }
  }

  void Advance() {
    if (!Expect(!advancing_, "Advance called from a tween callback")) return;
    Busy busy(*this);
    Advancing advancing(*this);
    const double now = *now_;
    // Tweens created by callbacks during this pass are appended past `count`: they start next
    // frame.
    const size_t count = running_.size();
    for (size_t k = 0; k < count; ++k) {
      const Id id = running_[k];
      if (!IsLive(id) || nodes_[id.index].isStep) continue;
      // A callback may have appended this tween to a sequence while it played; the sequence
      // owns it from then on.
      if (Play(id, now) == Result::Done && !nodes_[id.index].isStep) Finish(id);
    }
    std::erase_if(running_, [&](Id id) { return !IsLive(id) || nodes_[id.index].isStep; });
  }

  size_t ActiveCount() const {
    size_t count = 0;
    for (const Id id : running_) count += IsLive(id) && !nodes_[id.index].isStep;
    return count;
  }

 private:
  // Keeps released slots parked (not cleared, not reused) while any callback may still be
  // running code stored in them.
  class Busy {
   public:
    explicit Busy(Store& s) : s_(s) { ++s_.busy_; }
    ~Busy() {
      if (--s_.busy_ == 0) s_.Flush();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    Store& s_;
  };

  class Advancing {
   public:
    explicit Advancing(Store& s) : s_(s) { s_.advancing_ = true; }
    ~Advancing() { s_.advancing_ = false; }
    Advancing(const Advancing&) = delete;
    Advancing& operator=(const Advancing&) = delete;

   private:
    Store& s_;
  };

  bool Valid(Id id) const { return nodes_[id.index].generation == id.generation; }

  bool TargetAlive(EntityRef target) const {
    return target.Id() == EntityId{} || !alive_ || alive_(target);
  }

  Id Allocate() {
    uint32_t index;
    if (!freeList_.empty()) {
      index = freeList_.back();
      freeList_.pop_back();
    } else {
      index = static_cast<uint32_t>(nodes_.size());
      nodes_.emplace_back();
    }
    Node& n = nodes_[index];
    const uint32_t generation = n.generation;
    n = Node{};
    n.generation = generation;
    n.state = SlotState::Live;
    running_.push_back({index, generation});
    return {index, generation};
  }

  // Ends a slot and, for a sequence, every step it owns. Only called inside a Busy scope.
  void Release(uint32_t index) {
    assert(busy_ > 0 && "slots are released only inside a Busy scope");
    Node& n = nodes_[index];
    if (n.state == SlotState::Free) return;
    n.state = SlotState::Free;
    BumpGeneration(n);
    for (const Step& step : n.steps) {
      if (step.kind == StepKind::Child && IsLive({step.child, step.childGeneration}))
        Release(step.child);
    }
    parked_.push_back(index);
  }

  void Flush() {
    // Destroying stored functions runs their captures' destructors, which may call back in; the
    // extra level keeps anything they release parked until the loop picks it up.
    ++busy_;
    while (!parked_.empty()) {
      const uint32_t index = parked_.back();
      parked_.pop_back();
      Node& n = nodes_[index];
      AnyProperty property = std::move(n.property);
      std::vector<Step> steps = std::move(n.steps);
      std::function<void()> onComplete = std::move(n.onComplete);
      n.property = std::monostate{};
      n.steps.clear();
      n.onComplete = nullptr;
      freeList_.push_back(index);
    }
    --busy_;
  }

  // True when `inner` is `outer` or one of its steps, at any depth.
  bool Contains(Id outer, Id inner) const {
    for (Id p = inner;;) {
      if (p.index == outer.index && p.generation == outer.generation) return true;
      const Node& n = nodes_[p.index];
      if (!n.isStep) return false;
      p = {n.parent, n.parentGeneration};
    }
  }

  // Seconds one full play of a step takes, all its loops included.
  double Length(Id id) {
    Node& n = nodes_[id.index];
    const int loops = n.loops > 0 ? n.loops : 1;
    if (!n.isSequence) return static_cast<double>(n.duration) * loops;
    double pass = 0;
    for (Step& step : n.steps) pass += StepLength(step);
    return pass * loops;
  }

  double StepLength(Step& step) {
    if (step.kind == StepKind::Child && IsLive({step.child, step.childGeneration}))
      step.duration = Length({step.child, step.childGeneration});
    return step.duration;
  }

  void NextStep(Node& s) {
    s.stepStart += StepLength(s.steps[s.cursor]);
    ++s.cursor;
    s.stepBegun = false;
  }

  // Sets a step's child up to start at `start`, the step's scheduled time.
  void BeginStep(Id child, double start) {
    Node& c = nodes_[child.index];
    c.runStart = start;
    c.iteration = 0;
    if (c.isSequence) {
      c.stepStart = start;
      c.cursor = 0;
      c.stepBegun = false;
    }
  }

  // The top-level tween or sequence `id` reached its end: it goes, then its OnComplete runs.
  void Finish(Id id) {
    std::function<void()> fn = std::move(nodes_[id.index].onComplete);
    Release(id.index);
    if (fn) fn();
  }

  Result Play(Id id, double now) {
    Node& n = nodes_[id.index];
    if (!TargetAlive(n.target)) {
      Release(id.index);
      return Result::Gone;
    }
    return n.isSequence ? PlaySequence(id, now) : PlayTween(id, now);
  }

  Result PlayTween(Id id, double now) {
    Node& n = nodes_[id.index];
    if (!n.started) {
      n.started = true;
      WithProperty(n.property, [](auto& p) { p.start = p.get(); });
      if (!Valid(id)) return Result::Gone;
    }
    for (;;) {
      const double end = n.runStart + n.duration;
      if (n.duration <= 0 || now + kEpsilon >= end) {
        WithProperty(n.property, [](auto& p) { p.set(p.end); });
        if (!Valid(id)) return Result::Gone;
        ++n.iteration;
        if (n.loops != -1 && n.iteration >= n.loops) return Result::Done;
        n.runStart = end;
        // A zero-length endless tween would never catch up with the clock: one run per frame.
        if (n.duration <= kEpsilon) return Result::Running;
        continue;
      }
      const float e = Evaluate(n.ease, static_cast<float>((now - n.runStart) / n.duration));
      WithProperty(n.property, [e](auto& p) { p.set(Mix(p.start, p.end, e)); });
      return Valid(id) ? Result::Running : Result::Gone;
    }
  }

  Result PlaySequence(Id id, double now) {
    Node& s = nodes_[id.index];
    for (;;) {
      if (s.cursor >= s.steps.size()) {
        ++s.iteration;
        if (s.loops != -1 && s.iteration >= s.loops) return Result::Done;
        const bool zeroLength = s.stepStart - s.runStart <= kEpsilon;
        Rewind(id);
        if (!Valid(id)) return Result::Gone;
        s.runStart = s.stepStart;
        s.cursor = 0;
        s.stepBegun = false;
        // A zero-length endless sequence would never catch up with the clock: one pass per frame.
        if (zeroLength) return Result::Running;
        continue;
      }
      Step& step = s.steps[s.cursor];
      switch (step.kind) {
        case StepKind::Interval:
          if (now + kEpsilon < s.stepStart + step.duration) return Result::Running;
          NextStep(s);
          break;
        case StepKind::Callback: {
          // A copy: the callback may append steps, which moves the stored one. The cursor moves
          // first so that a Kill(true) from inside does not call it again.
          std::function<void()> fn = step.callback;
          NextStep(s);
          if (fn) fn();
          if (!Valid(id)) return Result::Gone;
          break;
        }
        case StepKind::Child: {
          const Id child{step.child, step.childGeneration};
          if (!IsLive(child)) {
            // Killed, or dropped with its target: its time stays as a pause.
            if (now + kEpsilon < s.stepStart + step.duration) return Result::Running;
            NextStep(s);
            break;
          }
          if (!s.stepBegun) {
            BeginStep(child, s.stepStart);
            s.stepBegun = true;
          }
          const Result r = Play(child, now);
          if (!Valid(id)) return Result::Gone;
          if (r == Result::Running) return Result::Running;
          if (r == Result::Done) {
            // A copy: the step stays and completes again on the next pass.
            std::function<void()> fn = nodes_[child.index].onComplete;
            NextStep(s);
            if (fn) fn();
            if (!Valid(id)) return Result::Gone;
          }
          // Gone: the step is now a pause, handled on the next turn of the loop.
          break;
        }
      }
    }
  }

  // Puts the started steps of sequence `id` back to their first-run start values, last step
  // first, so that a property tweened by several steps ends up at the earliest start.
  void Rewind(Id id) {
    Node& s = nodes_[id.index];
    for (size_t k = s.steps.size(); k-- > 0;) {
      const Step& step = s.steps[k];
      const Id child{step.child, step.childGeneration};
      if (step.kind != StepKind::Child || !IsLive(child)) continue;
      Node& c = nodes_[child.index];
      if (!TargetAlive(c.target)) continue;
      if (c.isSequence) {
        Rewind(child);
      } else if (c.started) {
        WithProperty(c.property, [](auto& p) { p.set(p.start); });
      }
      if (!Valid(id)) return;
    }
  }

  // Finishes `id` as if time jumped to the end of its current run: a tween gets its end value;
  // a sequence finishes its remaining steps in order. OnComplete of `id` itself is the caller's.
  void Complete(Id id) {
    Node& n = nodes_[id.index];
    if (!n.isSequence) {
      WithProperty(n.property, [](auto& p) { p.set(p.end); });
      return;
    }
    bool begun = n.stepBegun;
    while (n.cursor < n.steps.size()) {
      const Step step = n.steps[n.cursor];  // a copy: callbacks may append steps
      ++n.cursor;
      n.stepBegun = false;
      const bool childBegun = begun;
      begun = false;
      if (step.kind == StepKind::Callback) {
        if (step.callback) step.callback();
        if (!Valid(id)) return;
        continue;
      }
      const Id child{step.child, step.childGeneration};
      if (step.kind != StepKind::Child || !IsLive(child)) continue;
      if (!TargetAlive(nodes_[child.index].target)) continue;
      if (!childBegun) BeginStep(child, n.stepStart);
      Complete(child);
      if (!Valid(id)) return;
      // A child killed by its own callbacks has already been completed by that Kill.
      if (!IsLive(child)) continue;
      std::function<void()> fn = nodes_[child.index].onComplete;
      if (fn) fn();
      if (!Valid(id)) return;
    }
  }

  const double* now_;
  std::function<bool(EntityRef)> alive_;
  ChunkedSlots<Node> nodes_;
  std::vector<uint32_t> freeList_;
  std::vector<uint32_t> parked_;
  std::vector<Id> running_;  // every slot allocated since the last Advance, plus those still live
  int busy_ = 0;
  bool advancing_ = false;
};

// --- Tweens ----------------------------------------------------------------------------------

Tweens::Tweens(const double& now, std::function<bool(EntityRef)> alive)
    : store_(std::make_shared<Store>(now, std::move(alive))) {}

Tweens::~Tweens() = default;

Ease Tweens::DefaultEase() const {
  return store_->defaultEase;
}

void Tweens::SetDefaultEase(Ease e) {
  if (Expect(e != Ease::Default, "the default ease must be a real curve")) store_->defaultEase = e;
}

Tween Tweens::To(EntityRef target, std::function<float()> get, std::function<void(float)> set,
                 float end, float duration) {
  const Id id = store_->CreateTween(target, std::move(get), std::move(set), end, duration);
  return Tween(store_, id.index, id.generation);
}

Tween Tweens::To(EntityRef target, std::function<Vec2()> get, std::function<void(Vec2)> set,
                 Vec2 end, float duration) {
  const Id id = store_->CreateTween(target, std::move(get), std::move(set), end, duration);
  return Tween(store_, id.index, id.generation);
}

Tween Tweens::To(EntityRef target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                 Vec3 end, float duration) {
  const Id id = store_->CreateTween(target, std::move(get), std::move(set), end, duration);
  return Tween(store_, id.index, id.generation);
}

Tween Tweens::To(EntityRef target, std::function<Color()> get, std::function<void(Color)> set,
                 Color end, float duration) {
  const Id id = store_->CreateTween(target, std::move(get), std::move(set), end, duration);
  return Tween(store_, id.index, id.generation);
}

Tween Tweens::Sequence(EntityRef target) {
  const Id id = store_->CreateSequence(target);
  return Tween(store_, id.index, id.generation);
}

void Tweens::KillAll(bool complete) {
  store_->KillAll(complete);
}

void Tweens::Advance() {
  store_->Advance();
}

size_t Tweens::ActiveCount() const {
  return store_->ActiveCount();
}

// --- Tween -----------------------------------------------------------------------------------

bool Tween::IsActive() const {
  const auto store = store_.lock();
  return store && store->IsLive({index_, generation_});
}

Tween& Tween::SetEase(Ease e) {
  if (const auto store = store_.lock()) store->SetEase({index_, generation_}, e);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (const auto store = store_.lock()) store->SetOnComplete({index_, generation_}, std::move(fn));
  return *this;
}

Tween& Tween::SetLoops(int loops) {
  if (const auto store = store_.lock()) store->SetLoops({index_, generation_}, loops);
  return *this;
}

Tween& Tween::Append(Tween t) {
  const auto store = store_.lock();
  if (!store || !t.IsActive()) return *this;
  if (Expect(t.store_.lock() == store, "Append needs a tween of the same Tweens"))
    store->Append({index_, generation_}, {t.index_, t.generation_});
  return *this;
}

Tween& Tween::AppendInterval(float seconds) {
  if (const auto store = store_.lock()) store->AppendInterval({index_, generation_}, seconds);
  return *this;
}

Tween& Tween::AppendCallback(std::function<void()> fn) {
  if (const auto store = store_.lock()) store->AppendCallback({index_, generation_}, std::move(fn));
  return *this;
}

void Tween::Kill(bool complete) {
  if (const auto store = store_.lock()) store->Kill({index_, generation_}, complete);
}

}  // namespace engine
