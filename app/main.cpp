// The `ricochet` executable: the game in a window, or the headless runner with --headless.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "game/GameSession.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/RunOptions.h"
#include "platform/core/Engine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/window/Window.h"

namespace {

engine::EngineOptions EngineOptionsFor(const engine::RunOptions& run) {
  engine::EngineOptions o;
  o.levelsDir = run.levelsDir.empty() ? RICOCHET_LEVELS_DIR : run.levelsDir;
  if (!run.sceneList.empty()) o.sceneList = run.sceneList;
  o.seed = run.seed;
  // Headless runs keep nothing unless a store file is named.
  o.storePath = run.storePath.empty() && run.headless ? ":memory:" : run.storePath;
  return o;
}

std::string LoadFirstScene(engine::Engine& engine, const engine::RunOptions& run) {
  std::string listError = engine.LoadSceneList();
  if (!run.scenePath.empty()) return engine.LoadScenePath(run.scenePath);
  if (!listError.empty()) return listError;
  return engine.LoadScene(run.sceneIndex);
}

// The frame time and rate in the bottom-left corner (--dev).
void DevLabel(engine::Engine& engine, float smoothedDt) {
  int h = engine.GetInput().ScreenHeight();
  engine::OverlayLabel label;
  label.fontSize = std::max(12, h / 60);
  label.x = 8;
  label.y = static_cast<float>(h - label.fontSize * 3 / 2 - 8);
  label.width = static_cast<float>(engine.GetInput().ScreenWidth());
  label.height = static_cast<float>(label.fontSize * 2);
  label.color = {1, 1, 0.6f, 1};
  char text[64];
  std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", smoothedDt * 1000.0,
                smoothedDt > 0 ? std::round(1.0 / smoothedDt) : 0.0);
  label.text = text;
  engine.GetOverlay().Label(label);
}

int RunWindowed(engine::Engine& engine, const engine::RunOptions& run) {
  engine::WindowOptions wo;
  wo.fullscreen = run.fullscreen;
  if (run.screenSet) {
    wo.width = run.screenWidth;
    wo.height = run.screenHeight;
  }
  std::string error;
  std::unique_ptr<engine::Window> window = engine::Window::Open(wo, error);
  if (!window) {
    std::fprintf(stderr,
                 "ricochet: cannot open a window: %s; to run without one use --headless "
                 "(see --help)\n",
                 error.c_str());
    return 1;
  }
  std::unique_ptr<engine::SceneRenderer> renderer = engine::SceneRenderer::Create(error);
  if (!renderer) {
    std::fprintf(stderr, "ricochet: cannot draw in the window: %s\n", error.c_str());
    return 1;
  }
  // The first scene sees the window's size from its first frame.
  window->PumpEvents(engine.GetInput());
  error = LoadFirstScene(engine, run);
  if (!error.empty()) {
    std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    return 1;
  }

  engine.GetHaptics().SetBackend(&window->Rumble());
  bool captured = run.screenshotPath.empty();
  float smoothedDt = 1.f / 60.f;
  engine.SetRenderHook([&](engine::Scene& scene) {
    if (run.dev) DevLabel(engine, smoothedDt);
    renderer->Render(scene, window->PixelWidth(), window->PixelHeight());
    if (!captured && engine.Time() + 1e-9 >= run.screenshotAt.value_or(0)) {
      captured = true;
      std::string err = renderer->ReadScreen(window->PixelWidth(), window->PixelHeight())
                            .WritePng(run.screenshotPath);
      if (!err.empty()) std::fprintf(stderr, "ricochet: %s\n", err.c_str());
    }
  });

  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  float dt = 1.f / 60.f;
  while (window->PumpEvents(engine.GetInput())) {
    if (!window->Focused()) {
      // The game clock holds while the window is in the background.
      window->WaitForEvents(100);
      last = Clock::now();
      continue;
    }
    engine.Frame(dt);
    window->Present();
    if (int target = engine.TargetFrameRate(); target > 0) {
      Clock::time_point due = last + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(1.0 / target));
      std::this_thread::sleep_until(due);
    }
    Clock::time_point now = Clock::now();
    dt = std::chrono::duration<float>(now - last).count();
    last = now;
    smoothedDt += (dt - smoothedDt) * 0.1f;
  }
  engine.SetRenderHook(nullptr);
  engine.GetHaptics().SetBackend(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::RunOptions run;
  std::string error = engine::ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc), run);
  if (!error.empty()) {
    std::fprintf(stderr, "ricochet: %s\n\n%s", error.c_str(), engine::RunUsage());
    return 2;
  }
  if (run.help) {
    std::fputs(engine::RunUsage(), stdout);
    return 0;
  }
  game::GameSession session(EngineOptionsFor(run));
  if (run.headless) return engine::HeadlessRunner(session.GetEngine(), run).Run();
  return RunWindowed(session.GetEngine(), run);
}
