// The stickman level with 300 walking enemies, each with its health bar, and 20 balls in play:
// 20 s of game time at 1/60 s per frame, headless. Goal: at least 300 times faster than real time
// ("x_real_time"). The enemies get health enough to live through the run, so that all 300 walk,
// carry their bars and take hits from start to end. The run also reports resident memory and a
// digest of where every ball and enemy ended up (the same before and after a change that should
// not change the game).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "enemies/EnemySimple.h"

namespace {

constexpr int kEnemies = 300;
constexpr int kBalls = 20;
constexpr int kHealth = 1000000;
constexpr float kDt = 1.f / 60.f;
constexpr int kFrames = 20 * 60;
uint32_t digest = 0;

void BM_StickmanLevel300Enemies20Balls(benchmark::State& state) {
  double bars = 0, hit = 0, inPlay = 0, rss = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::EngineOptions o = bench::GameOptions();
    game::GameSession session(o);
    engine::Engine& e = session.GetEngine();
    std::string err = e.LoadScenePath(o.levelsDir + "/sandbox_stickman.json");
    engine::Scene* s = e.ActiveScene();
    engine::Entity* enemyTemplate = s ? s->TemplateFile("templates/enemy_simple.json") : nullptr;
    if (!err.empty() || !enemyTemplate) {
      state.SkipWithError(err.empty() ? "the level has no enemy template" : err.c_str());
      return;
    }
    engine::Entity* enemies = s->Find("Enemies");
    auto* controller = s->Find("BallController")->GetComponent<game::BallController>();
    e.Frame(kDt);
    // One enemy per place of a grid of 10 columns 0.8 apart and 30 rows 1 apart, from the middle
    // of the floor backwards: the front twelve rows stand on the floor, the others beyond the far
    // wall, from where they walk in. They enter battle, and make their bars, as they are copied.
    std::vector<game::EnemySimple*> spawned;
    for (int i = 0; i < kEnemies; ++i) {
      engine::Entity* enemy = s->Instantiate(engine::Template(enemyTemplate->Ref()), enemies);
      enemy->SetPosition(
          {-3.6f + 0.8f * static_cast<float>(i % 10), 0, static_cast<float>(i / 10)});
      auto* walker = enemy->GetComponent<game::EnemySimple>();
      walker->health = kHealth;
      walker->SetStartHealth();
      spawned.push_back(walker);
    }
    game::GameEvents::gameEvents->GameStart();
    // A wall behind the player keeps every ball in play: the balls ricochet off it instead of
    // reaching the catch zone. The other balls drop in between the failure line and the front row
    // and set off at random towards the enemies.
    bench::AddBackWall(*s, 1);
    bench::DropBalls(e, *controller, kBalls - 1);
    state.ResumeTiming();

    for (int f = 0; f < kFrames; ++f) e.Frame(kDt);

    state.PauseTiming();
    bars = hit = 0;
    inPlay = controller->ballCount;
    rss = bench::ResidentMiB();
    digest = bench::Digest(*s);
    for (game::EnemySimple* w : spawned) {
      bars += w->healthBar ? 1 : 0;
      hit += w->health < kHealth ? 1 : 0;
    }
    state.ResumeTiming();
  }
  state.counters["bars"] = bars;
  state.counters["enemies_hit"] = hit;
  state.counters["balls_in_play"] = inPlay;
  state.counters["rss_MiB"] = rss;
  // Real-time factor: the game time of a run over its measured wall time.
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(kFrames) * kDt,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StickmanLevel300Enemies20Balls)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  bench::VerdictReporter reporter;
  if (!reporter.RunAll(argc, argv)) return 1;
  const double x = reporter.Counter("BM_StickmanLevel300Enemies20Balls", "x_real_time");
  if (x > 0) std::printf("digest: %08x\n", digest);
  return bench::Verdict("300 enemies and 20 balls, times real time", x, x >= 300, ">= 300") ? 0 : 1;
}
