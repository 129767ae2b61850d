// A stickman level with 300 enemies, each with its health bar, 30 boost pickups and 20 balls in
// play, 20 s of game time at 1/60 s per frame, headless, run twice: with walkers only, and with
// walkers, fallers and risers in equal parts. Goals: the mixed level at least 100 times faster
// than real time, and its cost per frame at most 1.3 times that of the walkers-only level,
// measured in the same run. The enemies get health enough to live through the run, so that all
// 300 move, carry their bars and take hits from start to end; the pickups of every kind drop in
// among them and grant their effects as balls collect them.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "boosts/Boost.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyHandler.h"

namespace {

constexpr int kEnemies = 300;
constexpr int kPickups = 30;
constexpr int kBalls = 20;
constexpr int kHealth = 1000000;
constexpr float kDt = 1.f / 60.f;
constexpr int kFrames = 20 * 60;

const char* const kKinds[] = {"templates/enemy_simple.json", "templates/enemy_top.json",
                              "templates/enemy_bottom.json"};
const char* const kPickupTemplates[] = {
    "templates/boost_extra_ball.json", "templates/boost_lightning.json",
    "templates/boost_force.json", "templates/boost_plank.json", "templates/boost_bomb.json"};

// Runs the level with `kinds` enemy kinds (1: walkers only, 3: the three in turn).
void BM_StickmanKinds(benchmark::State& state) {
  const int kinds = static_cast<int>(state.range(0));
  double bars = 0, hit = 0, collected = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::EngineOptions o;
    o.levelsDir = RICOCHET_LEVELS_DIR;
    o.storePath = ":memory:";
    o.echoLog = false;
    game::GameSession session(o);
    engine::Engine& e = session.GetEngine();
    // The level that uses every kind and every pickup, so its scene holds all their templates.
    std::string err = e.LoadScenePath(o.levelsDir + "/stickman_mixed.json");
    engine::Scene* s = e.ActiveScene();
    std::vector<engine::Entity*> templates;
    for (const char* path : kKinds) templates.push_back(s ? s->TemplateFile(path) : nullptr);
    for (const char* path : kPickupTemplates)
      templates.push_back(s ? s->TemplateFile(path) : nullptr);
    for (engine::Entity* t : templates)
      if (err.empty() && !t) err = "the level lacks an enemy or pickup template";
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      return;
    }
    engine::Entity* enemies = s->Find("Enemies");
    e.Frame(kDt);
    game::GameEvents::gameEvents->GameStart();
    // One enemy per place of a grid of 10 columns 0.8 apart and 30 rows 1 apart, from the middle
    // of the floor backwards, as the walkers' benchmark places them; they enter battle as they
    // are copied. The pickups come in a row of their own kind by kind among them.
    std::vector<game::Enemy*> spawned;
    for (int i = 0; i < kEnemies; ++i) {
      engine::Entity* t = templates[static_cast<size_t>(kinds == 1 ? 0 : i % 3)];
      const engine::Vec3 at{-3.6f + 0.8f * static_cast<float>(i % 10), 0,
                            static_cast<float>(i / 10)};
      engine::Entity* enemy =
          s->Instantiate(engine::Template(t->Ref()), at, t->Rotation(), enemies);
      auto* kind = enemy->GetComponent<game::Enemy>();
      kind->health = kHealth;
      kind->SetStartHealth();
      spawned.push_back(kind);
    }
    for (int i = 0; i < kPickups; ++i) {
      engine::Entity* t = templates[3 + static_cast<size_t>(i % 5)];
      const engine::Vec3 at{-3.75f + 1.5f * static_cast<float>(i % 6), 0,
                            1.5f * static_cast<float>(i / 6) + 0.5f};
      s->Instantiate(engine::Template(t->Ref()), at, engine::Quat::Identity(), enemies);
    }
    bench::AddBackWall(*s, 1);
    auto* controller = s->Find("BallController")->GetComponent<game::BallController>();
    bench::DropBalls(e, *controller, kBalls - 1);
    state.ResumeTiming();

    for (int f = 0; f < kFrames; ++f) e.Frame(kDt);

    state.PauseTiming();
    bars = hit = 0;
    for (game::Enemy* enemy : spawned) {
      bars += enemy->healthBar ? 1 : 0;
      hit += enemy->health < kHealth ? 1 : 0;
    }
    collected = kPickups - static_cast<double>(s->FindObjectsOfType<game::Boost>().size());
    state.ResumeTiming();
  }
  state.counters["bars"] = bars;
  state.counters["enemies_hit"] = hit;
  state.counters["pickups_collected"] = collected;
  // Real-time factor: the game time of a run over its measured wall time.
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(kFrames) * kDt,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StickmanKinds)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  bench::VerdictReporter reporter;
  if (!reporter.RunAll(argc, argv)) return 1;
  const double walkers = reporter.Counter("BM_StickmanKinds/1", "x_real_time");
  const double x = reporter.Counter("BM_StickmanKinds/3", "x_real_time");
  // A frame costs 1 / (60 x) seconds of wall time at x times real time.
  auto msPerFrame = [](double factor) { return factor > 0 ? 1e3 / (60 * factor) : 0; };
  std::printf("cost per frame: walkers only %.3f ms, three kinds %.3f ms\n", msPerFrame(walkers),
              msPerFrame(x));
  bool ok =
      bench::Verdict("three kinds, 30 pickups, 20 balls, times real time", x, x >= 100, ">= 100");
  const double ratio = x > 0 ? walkers / x : 0;
  ok &= bench::Verdict("three kinds over walkers only, cost per frame", ratio, ratio <= 1.3,
                       "<= 1.3");
  return ok ? 0 : 1;
}
