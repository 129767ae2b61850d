// Engine core: frame dispatch, hub raises and scene building.
// Goals: at most 50 ns per component per frame; a raise to 1,000 subscribers in at most 20 us;
// a 500-entity scene built from its file in at most 20 ms.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "BenchSupport.h"
#include "flow/GameEvents.h"
#include "game/GameSession.h"
#include "platform/core/Engine.h"
#include "platform/core/EventList.h"

namespace fs = std::filesystem;

namespace {

// The body is a single increment, so what BM_FrameDispatch measures is almost wholly the engine's
// cost of reaching OnUpdate.
struct Ticker : engine::Component {
  int ticks = 0;
  void OnUpdate() override { ++ticks; }
};

struct Listener : engine::Component {
  int heard = 0;
  void Heard() { ++heard; }
};

// Writes a scene of a hub and entities - 1 enemies, so WriteScene(1) holds the hub alone, and
// returns its path. Hats are children and come on top: for 500 there are 499 enemies, and i = 0,
// 10, ... 490 give 50 hats, 550 objects in all.
std::string WriteScene(int entities) {
  fs::path path = bench::RunFolder() / ("scene" + std::to_string(entities) + ".json");
  std::ofstream out(path);
  out << "{\"entities\": [{\"id\": \"hub\", \"name\": \"Hub\", \"components\": [{\"type\": "
         "\"GameEvents\"}]}";
  for (int i = 0; i < entities - 1; ++i) {
    out << ",{\"id\": \"e" << i << "\", \"name\": \"Enemy " << i
        << "\", \"tag\": \"Enemy\", \"position\": [" << (i % 7) * 1.5 << ", 0, " << i * 0.5
        << "], \"components\": [{\"type\": \"RectTransform\", "
        << "\"anchoredPosition\": [" << i << ", 3]}, {\"type\": \"UIText\", \"text\": \"" << i
        << "\", \"color\": [1, 0.5, 0, 1]}, {\"type\": \"UIImage\", \"fillAmount\": 0.5}]";
    if (i % 10 == 0) out << ", \"children\": [{\"name\": \"Hat\", \"position\": [0, 1, 0]}]";
    out << "}";
  }
  out << "]}\n";
  // The stream is flushed and closed as the function returns, so the file is complete before the
  // caller loads it.
  return path.string();
}

engine::EngineOptions Quiet() {
  engine::EngineOptions o;
  o.storePath = ":memory:";
  o.echoLog = false;
  return o;
}

// The goal of 50 ns per component allows 500 us for a frame of 10,000 tickers.
void BM_FrameDispatch(benchmark::State& state) {
  game::GameSession session(Quiet());
  engine::Engine& e = session.GetEngine();
  e.LoadScenePath(WriteScene(1));
  engine::Scene& s = *e.ActiveScene();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) s.CreateEntity("T")->AddComponent<Ticker>();
  // One untimed frame with no game time passing keeps the new components' first frame out of the
  // measurement.
  e.Frame(0.f);
  for (auto _ : state) e.Frame(1.f / 60.f);
  // Seconds per component and frame (printed with an SI prefix: "3n" is 3 ns).
  state.counters["per_component"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RaiseToSubscribers(benchmark::State& state) {
  game::GameSession session(Quiet());
  engine::Engine& e = session.GetEngine();
  e.LoadScenePath(WriteScene(1));
  engine::Scene& s = *e.ActiveScene();
  // Fetched after the load, because the hub component comes from the scene file.
  game::GameEvents* hub = game::GameEvents::gameEvents.Get();
  // Every listener sits on an entity of its own, so a raise makes 1,000 calls on separate objects.
  for (int i = 0; i < state.range(0); ++i)
    hub->onLevelFailed.Subscribe(s.CreateEntity("L")->AddComponent<Listener>(), &Listener::Heard);
  for (auto _ : state) hub->LevelFailed();
}
BENCHMARK(BM_RaiseToSubscribers)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BuildScene(benchmark::State& state) {
  game::GameSession session(Quiet());
  engine::Engine& e = session.GetEngine();
  std::string path = WriteScene(static_cast<int>(state.range(0)));
  // The file is written once, before the loop; reading and parsing it are part of the timed load.
  for (auto _ : state) {
    std::string err = e.LoadScenePath(path);
    if (!err.empty()) state.SkipWithError(err.c_str());
  }
}
BENCHMARK(BM_BuildScene)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

// No verdict here: the goals at the top are to be compared with the printed times, and the exit
// code does not reflect them.
BENCHMARK_MAIN();
