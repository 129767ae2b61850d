// Ten minutes of game time of the stickman level with 300 balls kept in play, headless, at 1/60 s
// per frame. Goal: memory stays flat, the resident memory at the end at most 1 MiB above that
// after the first minute (the level's short-lived decals and effects come and go at a steady
// rate by then). Reports the resident memory and the entity count at every minute.
//
// Not run by CI (it is not a "_bench" program): it takes half a minute or more.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchSupport.h"

namespace {

constexpr int kBalls = 300;
constexpr int kMinutes = 10;
constexpr int kFramesPerMinute = 60 * 60;

std::vector<double> residentByMinute, entitiesByMinute;

void BM_StickmanLevel300BallsTenMinutes(benchmark::State& state) {
  for (auto _ : state) {
    bench::CrowdedLevel crowd("sandbox_stickman.json", kBalls);
    if (!crowd.Error().empty()) {
      state.SkipWithError(crowd.Error().c_str());
      return;
    }
    residentByMinute.clear();
    entitiesByMinute.clear();
    for (int minute = 1; minute <= kMinutes; ++minute) {
      crowd.Frames(kFramesPerMinute);
      residentByMinute.push_back(bench::ResidentMiB());
      entitiesByMinute.push_back(
          static_cast<double>(crowd.GetEngine().ActiveScene()->Entities().size()));
    }
    state.counters["balls_in_play"] = crowd.BallsInPlay();
  }
  state.counters["rss_MiB_1min"] = residentByMinute.front();
  state.counters["rss_MiB_10min"] = residentByMinute.back();
  state.counters["x_real_time"] =
      benchmark::Counter(kMinutes * 60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StickmanLevel300BallsTenMinutes)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  bench::VerdictReporter reporter;
  if (!reporter.RunAll(argc, argv)) return 1;
  if (residentByMinute.size() != static_cast<size_t>(kMinutes)) return 0;  // filtered or failed
  for (int m = 0; m < kMinutes; ++m)
    std::printf("minute %2d: %.2f MiB resident, %.0f entities\n", m + 1,
                residentByMinute[static_cast<size_t>(m)], entitiesByMinute[static_cast<size_t>(m)]);
  const double growth = residentByMinute.back() - residentByMinute.front();
  const bool flat = growth <= 1.0;
  std::printf("resident memory growth from minute 1 to minute 10: %.2f MiB (goal <= 1) %s\n",
              growth, flat ? "PASS" : "FAIL");
  return flat ? 0 : 1;
}
