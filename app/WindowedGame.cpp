#include "WindowedGame.h"

#include <algorithm>
#include <cstdio>

#include "game/LevelReloader.h"
#include "platform/app/Watches.h"
#include "platform/audio/SdlMixer.h"
#include "platform/core/Engine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/replay/FaultGuard.h"
#include "platform/replay/ReplayPlayback.h"
#include "platform/services/Store.h"
#include "platform/window/Window.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

// The game the page's entry points reach (the page runs one).
engine::Engine* pageEngine = nullptr;

std::string LoadFirstScene(engine::Engine& engine, const engine::RunOptions& run) {
  std::string listError = engine.LoadSceneList();
  if (!run.scenePath.empty()) return engine.LoadScenePath(run.scenePath);
  if (!listError.empty()) return listError;
  return engine.LoadScene(run.sceneIndex);
}

}  // namespace

WindowedGame::WindowedGame(engine::Engine& engine, const engine::RunOptions& run)
    : engine_(engine), run_(run), captured_(run.screenshotPath.empty()) {}

WindowedGame::~WindowedGame() {
  engine_.SetRenderHook(nullptr);
  engine_.GetHaptics().SetBackend(nullptr);
  engine_.GetAudio().SetBackend(nullptr);
}

int WindowedGame::Run(engine::Engine& engine, const engine::RunOptions& run) {
  std::unique_ptr<WindowedGame> game(new WindowedGame(engine, run));
  if (int status = game->Open(); status != 0) return status;
  game->Attach();
  // Every step is the same game time (1/60 s unless --dt says otherwise), as in a headless run
  // with that --dt: the drag's share of a frame and the bot's timing do not follow the display.
  // The loop keeps only the object's address; in the browser `game` is never destroyed.
  WindowedGame* self = game.get();
  pageEngine = &engine;
  engine::RunFrameLoop([self](int steps) { return self->Frame(steps); },
                       self->playback_ ? self->replay_.dt : self->run_.dt);
  return self->faulted_ ? 1 : 0;
}

int WindowedGame::Open() {
  // A replay that cannot be played is said before any window opens.
  if (!run_.replayPath.empty()) {
    std::string warning;
    std::string error = engine::OpenReplay(run_.replayPath, run_.forceReplay,
                                           engine_.Options().levelsDir, replay_, warning);
    if (!error.empty()) {
      std::fprintf(stderr, "ricochet: %s\n", error.c_str());
      return 1;
    }
    if (!warning.empty()) std::fprintf(stderr, "ricochet: %s\n", warning.c_str());
    playback_ = std::make_unique<engine::ReplayPlayback>(replay_);
    playback_->RestoreStore(engine_);
  }
  engine::WindowOptions wo;
  wo.fullscreen = run_.fullscreen;
  if (run_.screenSet) {
    wo.width = run_.screenWidth;
    wo.height = run_.screenHeight;
  }
  std::string error;
  window_ = engine::Window::Open(wo, error);
  if (!window_) {
    std::fprintf(stderr,
                 "ricochet: cannot open a window: %s; to run without one use --headless "
                 "(see --help)\n",
                 error.c_str());
    return 1;
  }
  renderer_ = engine::SceneRenderer::Create(error);
  if (!renderer_) {
    std::fprintf(stderr, "ricochet: cannot draw in the window: %s\n", error.c_str());
    return 1;
  }
  // The trace is open before the first scene loads, so that it holds that scene's load too.
  if (!run_.tracePath.empty()) {
    error = trace_.Open(run_.tracePath, engine_.GetTrace());
    if (!error.empty()) {
      std::fprintf(stderr, "ricochet: %s\n", error.c_str());
      return 2;
    }
  }
  // The first scene sees the window's size from its first frame.
  window_->PumpEvents(playback_ ? keys_.Events() : engine_.GetInput());
  error = playback_ ? playback_->Begin(engine_) : LoadFirstScene(engine_, run_);
  if (!error.empty()) {
    std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

void WindowedGame::Attach() {
  engine_.GetHaptics().SetBackend(&window_->Rumble());
  // With --dev the level follows edits of its files on disk (a replay plays the files it
  // recorded).
  if (run_.dev && !playback_) reloader_ = std::make_unique<game::LevelReloader>(engine_);
  if (!run_.watch.empty())
    engine_.AddEndOfFrameHook(
        [this](engine::Scene&) { engine::RecordWatches(engine_, run_.watch); });
  engine_.SetRenderHook([this](engine::Scene& scene) {
    if (draw_) Render(scene);
  });
}

void WindowedGame::Render(engine::Scene& scene) {
  if (reloader_)
    reloader_->Draw(engine_.GetOverlay(), engine_.GetInput().ScreenWidth(),
                    engine_.GetInput().ScreenHeight());
  renderer_->Render(scene, window_->PixelWidth(), window_->PixelHeight());
  if (!captured_ && engine_.Time() + 1e-9 >= run_.screenshotAt.value_or(0)) {
    captured_ = true;
    std::string err = renderer_->ReadScreen(window_->PixelWidth(), window_->PixelHeight())
                          .WritePng(run_.screenshotPath);
    if (!err.empty()) std::fprintf(stderr, "ricochet: %s\n", err.c_str());
  }
}

void WindowedGame::OpenSound() {
  // Without an audio device the game plays on silent.
  std::string error;
  mixer_ = engine::SdlMixer::Open(engine_.Options().levelsDir + "/sounds", {}, error);
  if (mixer_)
    engine_.GetAudio().SetBackend(mixer_.get());
  else
    std::fprintf(stderr, "ricochet: playing without sound: %s\n", error.c_str());
}

engine::FrameResult WindowedGame::Frame(int steps) {
  // What the first picture does not need waits until it is on screen (in the page it shows only
  // once the frame that drew it has returned), one piece a frame: a new store's file, then the
  // sound (the device, and every sound decoded). On a first visit to the page each took about
  // 60 ms of a loaded machine, most of it compiling the code it runs. A scene's first frame asks
  // for no sound, and the player can have made no progress before seeing it.
  if (shown_ && started_ < 2) {
    if (started_++ == 0)
      engine_.GetStore().CreateDeferred();
    else
      OpenSound();
  }
  if (!window_->PumpEvents(playback_ ? keys_.Events() : engine_.GetInput()))
    return engine::FrameResult::kStop;
  // The game clock holds while the window is in the background, and the frame after a return
  // does not count the time away.
  if (!window_->Focused() || window_->WasInterrupted()) {
    engine_.GetAudio().SetPaused(true);
    window_->WaitForEvents(100);
    return engine::FrameResult::kPaused;
  }
  engine_.GetAudio().SetPaused(false);
  if (reloader_) reloader_->Poll();
  // A replay runs no further than its last frame, and then holds the picture.
  if (playback_)
    steps = static_cast<int>(std::min<uint64_t>(keys_.Steps(steps), replay_.frames - played_));
  const float step = static_cast<float>(playback_ ? replay_.dt : run_.dt);
  for (int i = 0; i < steps; ++i) {
    draw_ = i + 1 == steps;
    if (playback_) playback_->Queue(engine_, static_cast<uint32_t>(played_++));
    // An internal error ends the game, its line and replay kept.
    if (!engine::GuardedFrame(engine_, step)) {
      faulted_ = true;
      return engine::FrameResult::kStop;
    }
  }
  // A paused or finished replay still draws: the window's picture may need it (a resize).
  if (steps == 0) Render(*engine_.ActiveScene());
  // A windowed run's trace can be followed while the game runs.
  trace_.Flush();
  window_->Present();
  shown_ = true;
  return engine::FrameResult::kShown;
}

#ifdef __EMSCRIPTEN__
/// The page's "Save replay": writes the attempt in progress so far (the one just finished, on its
/// success or failure screen) to /tmp/attempt.replay, for the page to hand over as a file.
/// Returns 1 when it was written.
extern "C" EMSCRIPTEN_KEEPALIVE int ricochet_save_attempt() {
  engine::Replay replay;
  if (!pageEngine || !pageEngine->AttemptSoFar(replay)) return 0;
  std::string error = engine::WriteReplayFile("/tmp/attempt.replay", replay);
  if (!error.empty()) std::fprintf(stderr, "ricochet: %s\n", error.c_str());
  return error.empty() ? 1 : 0;
}
#endif
