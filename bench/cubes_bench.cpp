// The number-cube level with 300 number cubes (thrown, landed and creeping, every face showing
// its number) and 20 balls in play: 20 s of game time at 1/60 s per frame, headless. Goal: at
// least 100 times faster than real time ("x_real_time").

#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchSupport.h"
#include "CubeCrowd.h"

namespace {

constexpr int kBalls = 20;
constexpr int kFrames = 20 * 60;
// Where every ball, cube, particle and trail point ended up: the same before and after a change
// that should not change the game.
uint32_t digest = 0;

void BM_CubesLevel300Cubes20Balls(benchmark::State& state) {
  double landed = 0, hit = 0, inPlay = 0, rss = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::CrowdedCubesLevel level(kBalls);
    if (!level.Error().empty()) {
      state.SkipWithError(level.Error().c_str());
      return;
    }
    state.ResumeTiming();
    level.Run(kFrames);
    state.PauseTiming();
    landed = level.Landed();
    hit = level.Hit();
    inPlay = level.BallsInPlay();
    rss = bench::ResidentMiB();
    digest = bench::Digest(*level.GetEngine().ActiveScene());
    state.ResumeTiming();
  }
  state.counters["cubes_landed"] = landed;
  state.counters["cubes_hit"] = hit;
  state.counters["balls_in_play"] = inPlay;
  state.counters["rss_MiB"] = rss;
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(kFrames) / 60.0,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CubesLevel300Cubes20Balls)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  bench::VerdictReporter reporter;
  if (!reporter.RunAll(argc, argv)) return 1;
  const double x = reporter.Counter("BM_CubesLevel300Cubes20Balls", "x_real_time");
  if (x > 0) std::printf("digest: %08x\n", digest);
  return bench::Verdict("300 cubes and 20 balls, times real time", x, x >= 100, ">= 100") ? 0 : 1;
}
