// Rendering a level offscreen at 1080x1920 on this machine's GL (Mesa's llvmpipe without a GPU):
// 300 objects, 40 UI images and 10 texts (5 on the UI, 5 on cubes), a looping confetti effect.
// The goal is at least 60 frames per second; the counters report frames per second and the draw
// calls of one frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/GameSession.h"
#include "platform/core/Engine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/window/OffscreenContext.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

std::string BenchLevel() {
  return std::string(RICOCHET_LEVELS_DIR) + "/../tests/fixtures/render/bench.json";
}

struct Setup {
  std::unique_ptr<engine::OffscreenContext> gl;
  std::unique_ptr<engine::SceneRenderer> renderer;
  std::unique_ptr<game::GameSession> session;
  std::string error;

  Setup() {
    gl = engine::OffscreenContext::Create(error, kWidth, kHeight);
    if (!gl) return;
    renderer = engine::SceneRenderer::Create(error);
    if (!renderer) return;
    engine::EngineOptions o;
    o.levelsDir = RICOCHET_LEVELS_DIR;
    o.storePath = ":memory:";
    o.echoLog = false;
    session = std::make_unique<game::GameSession>(o);
    engine::Engine& e = session->GetEngine();
    e.GetInput().SetScreenSize(kWidth, kHeight);
    error = e.LoadScenePath(BenchLevel());
  }
  ~Setup() {
    session.reset();
    renderer.reset();
    gl.reset();
  }
};

void Report(benchmark::State& state, const engine::RenderStats& s) {
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["instances"] = s.meshInstances;
  state.counters["triangles"] = s.triangles;
  state.counters["texts"] = s.texts;
  state.counters["ui"] = s.uiElements;
}

// A whole frame: the engine's frame (animators, particles) and its drawing, finished.
void BM_LevelFrame(benchmark::State& state) {
  Setup setup;
  if (!setup.error.empty()) {
    state.SkipWithError(setup.error.c_str());
    return;
  }
  engine::Engine& e = setup.session->GetEngine();
  e.SetRenderHook([&](engine::Scene& s) { setup.renderer->Render(s, kWidth, kHeight); });
  for (int i = 0; i < 10; ++i) e.Frame(1.f / 60.f);  // text textures and shaders warmed up
  for (auto _ : state) {
    e.Frame(1.f / 60.f);
    setup.renderer->Finish();
  }
  Report(state, setup.renderer->Stats());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Drawing only, the scene standing still.
void BM_DrawOnly(benchmark::State& state) {
  Setup setup;
  if (!setup.error.empty()) {
    state.SkipWithError(setup.error.c_str());
    return;
  }
  engine::Engine& e = setup.session->GetEngine();
  for (int i = 0; i < 10; ++i) e.Frame(1.f / 60.f);
  engine::Scene& scene = *e.ActiveScene();
  for (auto _ : state) {
    setup.renderer->Render(scene, kWidth, kHeight);
    setup.renderer->Finish();
  }
  Report(state, setup.renderer->Stats());
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
