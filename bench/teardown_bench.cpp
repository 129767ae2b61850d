// Scene teardown: replacing a scene of many top-level entities, each with a ticking component.
// Goal: 100,000 of them torn down in at most 100 ms, and twice as many in at most 2.5 times as
// long (the cost grows in proportion to the entities, not with their square).

#include <benchmark/benchmark.h>

#include <chrono>

#include "BenchSupport.h"

namespace {

struct Ticker : engine::Component {
  int ticks = 0;
  void OnUpdate() override { ++ticks; }
};

void BM_TeardownTopLevelEntities(benchmark::State& state) {
  game::GameSession session(bench::GameOptions());
  engine::Engine& e = session.GetEngine();
  const std::string empty = std::string(RICOCHET_LEVELS_DIR) + "/minimal.json";
  double totalMs = 0;
  for (auto _ : state) {
    if (std::string err = e.LoadScenePath(empty); !err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
    engine::Scene& s = *e.ActiveScene();
    for (int64_t i = 0; i < state.range(0); ++i) s.CreateEntity("E")->AddComponent<Ticker>();
    e.Frame(1.f / 60.f);
    auto start = std::chrono::steady_clock::now();
    e.LoadScenePath(empty);  // tears the crowded scene down
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    totalMs += 1e3 * took.count();
  }
  state.counters["ms"] = totalMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TeardownTopLevelEntities)
    ->Arg(100000)
    ->Arg(200000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench::VerdictReporter reporter;
  if (!reporter.RunAll(argc, argv)) return 1;
  const double small = reporter.Counter("BM_TeardownTopLevelEntities/100000", "ms");
  const double large = reporter.Counter("BM_TeardownTopLevelEntities/200000", "ms");
  bool ok =
      bench::Verdict("teardown of 100,000 top-level entities, ms", small, small <= 100, "<= 100");
  const double ratio = small > 0 && large > 0 ? large / small : 0;
  ok = bench::Verdict("twice the entities, times as long", ratio, ratio <= 2.5, "<= 2.5") && ok;
  return ok ? 0 : 1;
}
