// The stickman sandbox with 100 balls in play, 60 s of game time at 1/60 s per frame, headless.
// Goal: at least 100 times faster than real time, with memory flat once the short-lived decals
// and effects have gone (the counters report entities and resident memory at 10 s and at 60 s).

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

namespace {

using bench::ResidentMiB;

void BM_StickmanSandbox100Balls(benchmark::State& state) {
  double entities10 = 0, entities60 = 0, rss10 = 0, rss60 = 0;
  for (auto _ : state) {
    engine::EngineOptions o = bench::GameOptions();
    game::GameSession session(o);
    engine::Engine& e = session.GetEngine();
    std::string err = e.LoadScenePath(o.levelsDir + "/sandbox_stickman.json");
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
    engine::Scene& s = *e.ActiveScene();
    auto* controller = s.Find("BallController")->GetComponent<game::BallController>();
    e.Frame(1.f / 60.f);
    game::GameEvents::gameEvents->GameStart();
    for (int i = 0; i < 99; ++i)
      controller->InstantiateBall({e.GetRandom().Range(-3.5f, 3.5f), e.GetRandom().Range(1.f, 4.f),
                                   e.GetRandom().Range(-3.f, 10.f)});
    for (int f = 1; f <= 60 * 60; ++f) {
      e.Frame(1.f / 60.f);
      if (f == 600) {
        entities10 = static_cast<double>(s.Entities().size());
        rss10 = ResidentMiB();
      }
    }
    entities60 = static_cast<double>(s.Entities().size());
    rss60 = ResidentMiB();
  }
  state.counters["entities_10s"] = entities10;
  state.counters["entities_60s"] = entities60;
  state.counters["rss_MiB_10s"] = rss10;
  state.counters["rss_MiB_60s"] = rss60;
  // Real-time factor: 60 s of game time over the measured wall time per run.
  state.counters["x_real_time"] =
      benchmark::Counter(60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StickmanSandbox100Balls)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
