// The game's twelve levels played by the bot back to back, headless at 1/60 s per frame, each
// until it is won (or lost, or 150 s of game time have passed), and then the twelve once more.
// Goals: the total game time at least 300 times the wall time ("x_real_time"), and resident
// memory after the twelfth level no more than 10% above that after the first ("rss_growth").
// The second round's growth ("rss_second_round") tells a one-time rise of the heap from memory
// that piles up level after level. The heap's memory in use after the first and the twelfth
// level ("heap_growth") is printed beside it: what the game holds, without what the allocator
// keeps of freed blocks.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "enemies/EnemyController.h"
#include "game/AutoPlayer.h"

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kLevels = 12;
constexpr int kRounds = 2;
constexpr int kMaxFrames = 150 * 60;
constexpr int kOutcomeFrames = 3 * 60;
int won = 0;

void BM_TwelveLevelsByTheBot(benchmark::State& state) {
  double gameSeconds = 0, rssFirst = 0, rssTwelfth = 0, rssLast = 0;
  double heapFirst = 0, heapTwelfth = 0;
  won = 0;
  for (auto _ : state) {
    engine::EngineOptions o = bench::GameOptions();
    game::GameSession session(o);
    engine::Engine& e = session.GetEngine();
    game::InstallAutoPlayer(e);
    if (std::string err = e.LoadSceneList(); !err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
    for (int played = 1; played <= kLevels * kRounds; ++played) {
      const int level = (played - 1) % kLevels + 1;
      // Each level starts from the seed, as a fresh launch of it would (and as the tests play it).
      e.GetRandom().SetSeed(o.seed);
      if (std::string err = e.LoadScene(level); !err.empty()) {
        state.SkipWithError(err.c_str());
        return;
      }
      bench::LevelRun run = bench::PlayUntilOutcome(e, kMaxFrames);
      gameSeconds += run.frames * kDt;
      won += run.won;
      // The outcome shows for a while before the next level, as it does for a player: the bot
      // sees it and lets go of the pointer.
      for (int f = 0; f < kOutcomeFrames; ++f) e.Frame(kDt);
      gameSeconds += kOutcomeFrames * kDt;
      if (played == 1) {
        rssFirst = bench::ResidentMiB();
        heapFirst = bench::HeapInUseMiB();
      }
      if (played == kLevels) {
        rssTwelfth = bench::ResidentMiB();
        heapTwelfth = bench::HeapInUseMiB();
      }
    }
    rssLast = bench::ResidentMiB();
  }
  state.counters["levels_won"] = won;
  state.counters["game_s"] = gameSeconds;
  state.counters["rss_first_MiB"] = rssFirst;
  state.counters["rss_twelfth_MiB"] = rssTwelfth;
  state.counters["rss_growth"] = rssFirst > 0 ? rssTwelfth / rssFirst : 0;
  state.counters["heap_first_MiB"] = heapFirst;
  state.counters["heap_twelfth_MiB"] = heapTwelfth;
  state.counters["heap_growth"] = heapFirst > 0 ? heapTwelfth / heapFirst : 0;
  state.counters["rss_second_round"] = rssTwelfth > 0 ? rssLast / rssTwelfth : 0;
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TwelveLevelsByTheBot)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bench::VerdictReporter reporter;
  if (!reporter.RunAll(argc, argv)) return 1;
  const double x = reporter.Counter("BM_TwelveLevelsByTheBot", "x_real_time");
  const double growth = reporter.Counter("BM_TwelveLevelsByTheBot", "rss_growth");
  const double second = reporter.Counter("BM_TwelveLevelsByTheBot", "rss_second_round");
  const double heap = reporter.Counter("BM_TwelveLevelsByTheBot", "heap_growth");
  if (x > 0) {
    std::printf("levels won by the bot: %d of %d\n", won, kLevels * kRounds);
    std::printf("resident memory after the second round over the first: %.3f\n", second);
    std::printf("heap in use after level 12 over level 1: %.3f (%.2f MiB -> %.2f MiB)\n", heap,
                reporter.Counter("BM_TwelveLevelsByTheBot", "heap_first_MiB"),
                reporter.Counter("BM_TwelveLevelsByTheBot", "heap_twelfth_MiB"));
  }
  bool ok = bench::Verdict("twelve levels by the bot, times real time", x, x >= 300, ">= 300");
  ok &= bench::Verdict("resident memory after level 12 over level 1", growth, growth <= 1.1,
                       "<= 1.10");
  return ok ? 0 : 1;
}
