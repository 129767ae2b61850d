// The `ricochet` executable: the game in a window, or the headless runner with --headless.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/AutoPlayer.h"
#include "game/DevShortcuts.h"
#include "game/GameSession.h"
#include "game/LevelReloader.h"
#include "game/LevelSweep.h"
#include "game/LevelValidator.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/RunOptions.h"
#include "platform/app/TraceOutput.h"
#include "platform/app/Watches.h"
#include "platform/audio/SdlMixer.h"
#include "platform/core/Engine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/replay/ReplayShelf.h"
#include "platform/services/Store.h"
#include "platform/window/Window.h"

namespace {

engine::EngineOptions EngineOptionsFor(const engine::RunOptions& run) {
  engine::EngineOptions o;
  o.levelsDir = run.levelsDir.empty() ? RICOCHET_LEVELS_DIR : run.levelsDir;
  if (!run.sceneList.empty()) o.sceneList = run.sceneList;
  o.seed = run.seed;
  // Headless runs keep nothing unless a store file is named.
  o.storePath =
      run.storePath.empty() && (run.headless || run.validate) ? ":memory:" : run.storePath;
  return o;
}

std::string LoadFirstScene(engine::Engine& engine, const engine::RunOptions& run) {
  std::string listError = engine.LoadSceneList();
  if (!run.scenePath.empty()) return engine.LoadScenePath(run.scenePath);
  if (!listError.empty()) return listError;
  return engine.LoadScene(run.sceneIndex);
}

// One line per problem, then a summary line, on standard output; exit 1 when there is any.
int RunValidate(engine::Engine& engine, const engine::RunOptions& run) {
  std::vector<std::string> files = run.validateFiles;
  if (files.empty()) {
    std::string error = engine.LoadSceneList();
    if (!error.empty()) {
      std::printf("%s\n", error.c_str());
      return 1;
    }
    for (const engine::SceneInfo& s : engine.Scenes()) files.push_back(s.path);
  }
  game::LevelValidator validator(engine);
  size_t checked = 0;
  const std::vector<std::string> problems = validator.ValidateEach(files, checked);
  for (const std::string& line : problems) std::printf("%s\n", line.c_str());
  // The summary follows the problems on the same stream, so a pipe or a file keeps them in order.
  std::printf("ricochet: %zu file(s) checked, %zu problem(s)\n", checked, problems.size());
  return problems.empty() ? 0 : 1;
}

// The bot's limits from the command line: at a person's pace with --human or any one limit given,
// the limits not given taken from that pace; at its best otherwise.
game::BotLimits BotLimitsFor(const engine::RunOptions& run) {
  const bool paced = run.human || run.reaction || run.thumbSpeed || run.aimError;
  if (!paced && !run.sweepSeeds) return {};
  game::BotLimits limits = game::kHumanPace;
  limits.reaction = run.reaction.value_or(limits.reaction);
  limits.thumbSpeed = run.thumbSpeed.value_or(limits.thumbSpeed);
  limits.aimError = run.aimError.value_or(limits.aimError);
  limits.seed = run.seed;
  return limits;
}

// Every attempt's replay: the last ones beside a persistent store, and the --record file.
class ReplayKeeper {
 public:
  ReplayKeeper(engine::Engine& engine, const engine::RunOptions& run)
      : shelf_((std::filesystem::path(engine.DataDirectory()) / "replays").string()),
        recorder_(engine, run.dt, run.dev, [this, &engine, &run](const engine::Replay& r) {
          std::string error;
          if (!run.recordPath.empty()) error = engine::WriteReplayFile(run.recordPath, r);
          if (error.empty() && engine.GetStore().IsPersistent()) error = shelf_.Put(r);
          if (!error.empty()) std::fprintf(stderr, "ricochet: %s\n", error.c_str());
        }) {}
  void Finish() { recorder_.Finish(); }

 private:
  engine::ReplayShelf shelf_;
  engine::ReplayRecorder recorder_;
};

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
  // The trace is open before the first scene loads, so that it holds that scene's load too.
  engine::TraceOutput trace;
  if (!run.tracePath.empty()) {
    error = trace.Open(run.tracePath, engine.GetTrace());
    if (!error.empty()) {
      std::fprintf(stderr, "ricochet: %s\n", error.c_str());
      return 2;
    }
  }
  // The first scene sees the window's size from its first frame.
  window->PumpEvents(engine.GetInput());
  error = LoadFirstScene(engine, run);
  if (!error.empty()) {
    std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    return 1;
  }

  engine.GetHaptics().SetBackend(&window->Rumble());
  // Without an audio device the game plays on silent.
  std::unique_ptr<engine::SdlMixer> mixer =
      engine::SdlMixer::Open(engine.Options().levelsDir + "/sounds", {}, error);
  if (mixer)
    engine.GetAudio().SetBackend(mixer.get());
  else
    std::fprintf(stderr, "ricochet: playing without sound: %s\n", error.c_str());
  // With --dev the level follows edits of its files on disk.
  std::unique_ptr<game::LevelReloader> reloader;
  if (run.dev) reloader = std::make_unique<game::LevelReloader>(engine);
  if (!run.watch.empty())
    engine.AddEndOfFrameHook([&](engine::Scene&) { engine::RecordWatches(engine, run.watch); });
  bool captured = run.screenshotPath.empty();
  // Of the steps one frame runs, only the last is drawn: the others would never be seen.
  bool draw = true;
  engine.SetRenderHook([&](engine::Scene& scene) {
    if (!draw) return;
    if (reloader)
      reloader->Draw(engine.GetOverlay(), engine.GetInput().ScreenWidth(),
                     engine.GetInput().ScreenHeight());
    renderer->Render(scene, window->PixelWidth(), window->PixelHeight());
    if (!captured && engine.Time() + 1e-9 >= run.screenshotAt.value_or(0)) {
      captured = true;
      std::string err = renderer->ReadScreen(window->PixelWidth(), window->PixelHeight())
                            .WritePng(run.screenshotPath);
      if (!err.empty()) std::fprintf(stderr, "ricochet: %s\n", err.c_str());
    }
  });

  // Every step is the same game time (1/60 s unless --dt says otherwise), as in a headless run
  // with that --dt: the drag's share of a frame and the bot's timing do not follow the display.
  const float step = static_cast<float>(run.dt);
  engine::RunFrameLoop(
      [&](int steps) {
        if (!window->PumpEvents(engine.GetInput())) return engine::FrameResult::kStop;
        // The game clock holds while the window is in the background, and the frame after a
        // return does not count the time away.
        if (!window->Focused() || window->WasInterrupted()) {
          engine.GetAudio().SetPaused(true);
          window->WaitForEvents(100);
          return engine::FrameResult::kPaused;
        }
        engine.GetAudio().SetPaused(false);
        if (reloader) reloader->Poll();
        for (int i = 0; i < steps; ++i) {
          draw = i + 1 == steps;
          engine.Frame(step);
        }
        // A windowed run's trace can be followed while the game runs.
        trace.Flush();
        window->Present();
        return engine::FrameResult::kShown;
      },
      run.dt);
  engine.SetRenderHook(nullptr);
  engine.GetHaptics().SetBackend(nullptr);
  engine.GetAudio().SetBackend(nullptr);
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
  if (run.sweepSeeds) {
    game::SweepOptions sweep;
    sweep.seeds = *run.sweepSeeds;
    sweep.levels = run.sweepLevels;
    sweep.jobs = run.jobs;
    sweep.human = BotLimitsFor(run);
    sweep.csvPath = run.sweepCsv;
    engine::EngineOptions options = EngineOptionsFor(run);
    options.storePath = ":memory:";
    return game::RunLevelSweep(options, sweep);
  }
  game::GameSession session(EngineOptionsFor(run));
  if (run.validate) return RunValidate(session.GetEngine(), run);
  // A replay plays with the developer keys when it was recorded with them (the runner reports
  // a file it cannot read).
  engine::Replay replay;
  if (!run.replayPath.empty() && engine::ReadReplayFile(run.replayPath, replay).empty())
    run.dev = replay.dev;
  if (run.dev) game::InstallDevShortcuts(session.GetEngine());
  if (run.autoplay) game::InstallAutoPlayer(session.GetEngine(), BotLimitsFor(run));
  if (run.headless && !run.replayPath.empty())
    return engine::HeadlessRunner(session.GetEngine(), run).Run();
  ReplayKeeper keeper(session.GetEngine(), run);
  int code = run.headless ? engine::HeadlessRunner(session.GetEngine(), run).Run()
                          : RunWindowed(session.GetEngine(), run);
  keeper.Finish();
  return code;
}
