// Cost of one frame of tweening with a busy scene: 10,000 tweens running at once (float, Vec3 and
// Colour properties, half of them as steps of sequences, half with entity targets). The goal is
// at most 1 ms per Advance.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/core/Handles.h"
#include "platform/core/Math.h"
#include "platform/time/Tween.h"

namespace {

using engine::Color;
using engine::Ease;
using engine::EntityId;
using engine::EntityRef;
using engine::Tween;
using engine::Tweens;
using engine::Vec3;

// What the tweens drive: one record per animated object.
struct Body {
  float alpha = 0;
  Vec3 position;
  Color color;
};

// Entity liveness the way the engine answers it: a slot lookup and a generation compare.
struct Slots {
  std::vector<uint32_t> generations;
  bool Alive(EntityRef r) const {
    const EntityId id = r.Id();
    return id.index < generations.size() && generations[id.index] == id.generation;
  }
};

constexpr int kStandalone = 5000;  // tweens playing on their own
constexpr int kSequences = 5000;   // each has one tween step running at any time
constexpr double kFrame = 1.0 / 60.0;

Tween MakeTween(Tweens& tweens, Body& b, EntityRef target, int kind, float duration) {
  switch (kind % 3) {
    case 0:
      return tweens.To(
          target, [&b] { return b.alpha; }, [&b](float v) { b.alpha = v; }, 1.f, duration);
    case 1:
      return tweens.To(
          target, [&b] { return b.position; }, [&b](Vec3 v) { b.position = v; }, Vec3{1, 2, 3},
          duration);
    default:
      return tweens.To(
          target, [&b] { return b.color; }, [&b](Color c) { b.color = c; }, Color{0, 0.5f, 1, 0},
          duration);
  }
}

void BM_AdvanceTenThousandTweens(benchmark::State& state) {
  double now = 0;
  Slots slots;
  slots.generations.assign(kStandalone + kSequences, 1);
  Tweens tweens(now, [&slots](EntityRef r) { return slots.Alive(r); });
  std::vector<Body> bodies(kStandalone + 2 * kSequences);
  const Ease eases[] = {Ease::Linear, Ease::OutQuad, Ease::InOutQuart};

  for (int i = 0; i < kStandalone; ++i) {
    const EntityRef target = i % 2 ? EntityRef(EntityId{uint32_t(i), 1}) : EntityRef();
    // Endless, with staggered lengths, so that loop restarts fall on different frames.
    MakeTween(tweens, bodies[i], target, i, 1.f + 0.001f * float(i % 997))
        .SetEase(eases[i % 3])
        .SetLoops(-1);
  }
  for (int i = 0; i < kSequences; ++i) {
    const int id = kStandalone + i;
    const EntityRef target = i % 2 ? EntityRef(EntityId{uint32_t(id), 1}) : EntityRef();
    const float d = 0.5f + 0.001f * float(i % 991);
    tweens.Sequence(target)
        .Append(MakeTween(tweens, bodies[kStandalone + 2 * i], {}, i, d).SetEase(eases[i % 3]))
        .Append(MakeTween(tweens, bodies[kStandalone + 2 * i + 1], {}, i + 1, d))
        .SetLoops(-1);
  }
  // The first frame reads every start value; measure the steady state after it.
  now += kFrame;
  tweens.Advance();

  for (auto _ : state) {
    now += kFrame;
    tweens.Advance();
    benchmark::DoNotOptimize(bodies.data());
  }
  state.counters["running"] = double(kStandalone + kSequences);
  state.counters["live"] = double(tweens.ActiveCount());
}
BENCHMARK(BM_AdvanceTenThousandTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
