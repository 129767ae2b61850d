// Rendering a level offscreen at 1080x1920 on this machine's GL (Mesa's llvmpipe without a GPU):
// 300 objects, 40 UI images and 10 texts (5 on the UI, 5 on cubes), a looping confetti effect;
// and the number-cube level with 300 number cubes in play, every face showing its number.
// The goal is at least 60 frames per second; the counters report frames per second and the draw
// calls of one frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "CubeCrowd.h"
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

// The number-cube level with 300 cubes and 20 balls in play, 4 s after the throws began (most
// cubes landed): whole frames, as BM_LevelFrame.
void BM_CubesLevelFrame(benchmark::State& state) {
  std::string error;
  auto gl = engine::OffscreenContext::Create(error, kWidth, kHeight);
  auto renderer = gl ? engine::SceneRenderer::Create(error) : nullptr;
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    bench::CrowdedCubesLevel level(20);
    if (!level.Error().empty()) {
      state.SkipWithError(level.Error().c_str());
      return;
    }
    engine::Engine& e = level.GetEngine();
    e.GetInput().SetScreenSize(kWidth, kHeight);
    level.Run(4 * 60);
    e.SetRenderHook([&](engine::Scene& s) { renderer->Render(s, kWidth, kHeight); });
    level.Run(10);
    for (auto _ : state) {
      e.Frame(bench::CrowdedCubesLevel::kDt);
      renderer->Finish();
    }
    Report(state, renderer->Stats());
  }
  renderer.reset();
  gl.reset();
}
BENCHMARK(BM_CubesLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bench::VerdictReporter reporter;
  if (!reporter.RunAll(argc, argv)) return 1;
  bool met = bench::Verdict("level frames per second at 1080x1920",
                            reporter.Counter("BM_LevelFrame", "fps"),
                            reporter.Counter("BM_LevelFrame", "fps") >= 60, ">= 60");
  const double cubes = reporter.Counter("BM_CubesLevelFrame", "fps");
  met &= bench::Verdict("300 number cubes, frames per second at 1080x1920", cubes, cubes >= 60,
                        ">= 60");
  return met ? 0 : 1;
}
