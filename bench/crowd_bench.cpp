// The two modes' levels as a player plays them with many balls: the stickman level (its waves of
// enemies) and the number-cube level (its thrown cubes and power-ups), each with the plank and
// 20, 100, 300 or 1,000 balls kept in play by a wall behind the player. After 1 s for the balls to
// land, 10 s of game time at 1/60 s per frame are timed, headless.
//
// Goals (the stickman level): 100 balls at least 500 times faster than real time, 1,000 balls at
// least 50 times, and the cost per ball per frame at 1,000 balls at most 1.2 times that at 100.
// Each run reports its real-time factor, microseconds per ball per frame, the balls still in play
// at the end, resident memory, and a digest of where every ball, enemy, particle and trail point
// ended up (the same digest before and after a change shows that the game plays as before).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "BenchSupport.h"

namespace {

constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;
constexpr double kGameSeconds = kFrames * static_cast<double>(bench::CrowdedLevel::kDt);

std::map<std::string, uint32_t> digests;

void RunCrowdedLevel(benchmark::State& state, const std::string& level) {
  const int balls = static_cast<int>(state.range(0));
  double inPlay = 0, rss = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::CrowdedLevel crowd(level, balls);
    if (!crowd.Error().empty()) {
      state.SkipWithError(crowd.Error().c_str());
      return;
    }
    crowd.Frames(kWarmUpFrames);
    state.ResumeTiming();

    crowd.Frames(kFrames);

    state.PauseTiming();
    inPlay = crowd.BallsInPlay();
    rss = bench::ResidentMiB();
    digests[level + " " + std::to_string(balls) + " balls"] = crowd.Digest();
    state.ResumeTiming();
  }
  state.counters["balls_in_play"] = inPlay;
  state.counters["rss_MiB"] = rss;
  state.counters["x_real_time"] =
      benchmark::Counter(kGameSeconds, benchmark::Counter::kIsIterationInvariantRate);
  // Wall time over ball frames, in microseconds: the rate of (ball frames / 10^6), inverted.
  state.counters["us_per_ball_frame"] = benchmark::Counter(
      static_cast<double>(kFrames) * balls * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StickmanLevelBalls(benchmark::State& state) {
  RunCrowdedLevel(state, "sandbox_stickman.json");
}
void BM_CubeLevelBalls(benchmark::State& state) {
  RunCrowdedLevel(state, "sandbox_cubes.json");
}
// One run each: the 1,000-ball runs take seconds, and CI runs every benchmark.
void BallCounts(benchmark::internal::Benchmark* b) {
  for (int balls : {20, 100, 300, 1000}) b->Arg(balls);
  b->Unit(benchmark::kMillisecond)->Iterations(1);
}
BENCHMARK(BM_StickmanLevelBalls)->Apply(BallCounts);
BENCHMARK(BM_CubeLevelBalls)->Apply(BallCounts);

}  // namespace

int main(int argc, char** argv) {
  bench::VerdictReporter reporter;
  if (!reporter.RunAll(argc, argv)) return 1;
  for (const auto& [name, digest] : digests) std::printf("digest %s: %08x\n", name.c_str(), digest);
  const std::string name = "BM_StickmanLevelBalls/";
  const double x100 = reporter.Counter(name + "100/", "x_real_time");
  const double x1000 = reporter.Counter(name + "1000/", "x_real_time");
  const double us100 = reporter.Counter(name + "100/", "us_per_ball_frame");
  const double us1000 = reporter.Counter(name + "1000/", "us_per_ball_frame");
  bool ok = bench::Verdict("100 balls, times real time", x100, x100 >= 500, ">= 500");
  ok = bench::Verdict("1000 balls, times real time", x1000, x1000 >= 50, ">= 50") && ok;
  const double growth = us100 > 0 && us1000 > 0 ? us1000 / us100 : 0;
  ok = bench::Verdict("cost per ball per frame, 1000 balls over 100", growth, growth <= 1.2,
                      "<= 1.2") &&
       ok;
  return ok ? 0 : 1;
}
