#pragma once
// The engine: game clock, services, the scene list and the active scene, and the frame loop.
//
// One frame (`Frame(dt)`), in this order:
//   game time += min(dt, max frame time)
//   1 input sampled              2 pending OnStart calls
//   3 fixed steps of 0.02 s while the accumulator allows: pending OnStart, OnFixedUpdate,
//     one physics step, its contact and trigger callbacks
//   4 UI pointer events          5 OnUpdate
//   6 timed routines resume      7 tweens advance
//   8 deferred destruction       9 a pending scene change
//  10 OnStart of whatever became active during the frame (nothing is drawn before its start),
//     OnOverlay labels and the notice, rendering and overlays (when a renderer is attached), then
//     the trace's watched placements

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneStart.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/services/Audio.h"
#include "platform/services/Haptics.h"
#include "platform/services/Input.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/Trace.h"
#include "platform/time/Routine.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Overlay.h"

namespace engine {

struct Replay;
class Store;
class Tweens;
class UIRouter;

struct EngineOptions {
  /// Directory of the level files; scene and template paths in data are relative to it.
  std::string levelsDir = "levels";
  /// The scene list, relative to `levelsDir` unless absolute.
  std::string sceneList = "scenes.json";
  /// Asked about every scene list read, with its number of scenes: "" accepts it, any other
  /// text refuses it with that reason (the game's level order needs a few scenes).
  std::function<std::string(int sceneCount)> checkSceneList = nullptr;
  /// The persistent store file; empty for the user's data directory, ":memory:" for none.
  std::string storePath;
  /// A store file that does not exist yet is created by Store::CreateDeferred (see Store).
  bool deferStoreCreation = false;
  uint64_t seed = 1;
  /// Echo log lines to stderr.
  bool echoLog = true;
};

/// One entry of the scene list.
struct SceneInfo {
  std::string name;  ///< the file's stem, or its "name"
  std::string path;  ///< resolved file path
};

/// A background scene load in progress. `IsDone` turns true in the frame the new scene is live.
class AsyncLoad {
 public:
  bool IsDone() const { return state_ && state_->done; }
  /// True when the load finished with an error (the old scene stays).
  bool Failed() const { return state_ && state_->failed; }

 private:
  friend class Engine;
  struct State {
    bool done = false, failed = false;
  };
  std::shared_ptr<State> state_;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- clock ----------------------------------------------------------------------------------
  /// Game time in seconds since the engine started.
  double Time() const { return time_; }
  /// The frame time (the fixed step, 0.02 s, inside fixed updates and physics callbacks).
  float DeltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
  uint64_t FrameCount() const { return frame_; }
  /// The frame time as given to `Frame`, before clamping (real time in the window).
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Frames per second the game asks for (0: no wish); the window and the page run 60 steps a
  /// second whatever it is (see FrameLoop.h), and headless runs ignore it.
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  static constexpr float kFixedDeltaTime = 0.02f;
  float MaxDeltaTime() const { return maxDeltaTime_; }
  void SetMaxDeltaTime(float s) { maxDeltaTime_ = s; }

  // --- services -------------------------------------------------------------------------------
  ComponentRegistry& Registry() { return registry_; }
  Input& GetInput() { return input_; }
  Store& GetStore() { return *store_; }
  Haptics& GetHaptics() { return haptics_; }
  Audio& GetAudio() { return audio_; }
  Random& GetRandom() { return random_; }
  Log& GetLog() { return log_; }
  Trace& GetTrace() { return trace_; }
  Tweens& GetTweens() { return *tweens_; }
  /// This frame's immediate-mode labels (filled by OnOverlay at step 10).
  Overlay& GetOverlay() { return overlay_; }
  /// The message for the player drawn over the game at step 10 (a saved game that was set aside).
  Notice& GetNotice() { return notice_; }
  RoutineScheduler& Routines() { return routines_; }
  const EngineOptions& Options() const { return options_; }
  /// Serial number for a new entity (creation order over the whole run).
  uint64_t NextEntitySerial() { return ++entitySerial_; }
  /// Directory for the user's files (store, publisher log): the store file's directory.
  std::string DataDirectory() const;

  // --- scenes ---------------------------------------------------------------------------------
  /// Reads the scene list; returns an error text (empty on success).
  std::string LoadSceneList();
  const std::vector<SceneInfo>& Scenes() const { return scenes_; }
  Scene* ActiveScene() const { return scene_.get(); }
  /// Builds the scene now, replacing the active one. Returns an error text (not logged: the
  /// caller reports it); on error the active scene stays. Not for use inside a frame (use the
  /// async forms, whose errors are logged).
  std::string LoadScene(int index);
  std::string LoadScenePath(const std::string& path);
  /// Starts a background load of scene `index`, replacing every loaded scene when it is ready
  /// (at step 9 of this frame). A later request in the same frame replaces an earlier one.
  AsyncLoad LoadSceneAsync(int index);
  /// Reloads the active scene (by its name) the same way.
  AsyncLoad ReloadScene();
  /// The state as the active scene began to build.
  const SceneStart& ActiveSceneStart() const { return sceneStart_; }
  /// Builds scene `index` (or the file `path` when -1) from the state `start`, as it was built
  /// then: a scene built inside a frame also runs the rest of that frame. For replays, outside a
  /// frame; the random generator keeps its seed. Returns an error text, as LoadScene.
  std::string LoadSceneFrom(const SceneStart& start, int index, const std::string& path);

  // --- the attempt in progress, as recorded -------------------------------------------------
  /// What records attempts offers: `watch` plays the attempt in progress again in place (false
  /// when there is none), `watching` says whether one is playing again, `soFar` gives the replay
  /// of the attempt up to the current frame (false when none is recorded).
  struct AttemptRecording {
    std::function<bool()> watch;
    std::function<bool()> watching;
    std::function<bool(Replay&)> soFar;
  };
  void SetAttemptRecording(AttemptRecording recording) { attempt_ = std::move(recording); }
  /// The replay of the attempt in progress up to the current frame (its input included), as a
  /// fault report keeps it; false when attempts are not recorded.
  bool AttemptSoFar(Replay& out) const { return attempt_.soFar && attempt_.soFar(out); }
  /// True when the attempt in progress is recorded and can be watched again.
  bool CanWatchAttempt() const { return static_cast<bool>(attempt_.watch); }
  /// Plays the attempt in progress again from its start, in its scene, up to the pointer press
  /// that asked for it; play then goes on from there as if it had not been watched. The scene is
  /// rebuilt after the current frame. False (nothing happens) when no attempt is recorded. May be
  /// called from a callback.
  bool WatchAttemptAgain() { return attempt_.watch && attempt_.watch(); }
  /// True while an attempt plays again: its input is the recorded one, and what happens again
  /// is not news for anyone outside the game (the publisher).
  bool WatchingAttempt() const { return attempt_.watching && attempt_.watching(); }

  // --- frame ----------------------------------------------------------------------------------
  /// Runs one frame of `dt` seconds.
  void Frame(float dt);
  /// Called at step 10 with the active scene (the renderer attaches here).
  void SetRenderHook(std::function<void(Scene&)> hook) { renderHook_ = std::move(hook); }
  /// Called once per frame after rendering (the trace's watched placements, overlays).
  void AddEndOfFrameHook(std::function<void(Scene&)> hook) {
    endOfFrameHooks_.push_back(std::move(hook));
  }
  /// Called at the start of every frame, before its input is sampled (a recording being played
  /// queues its input here).
  void AddFrameStartHook(std::function<void()> hook) {
    frameStartHooks_.push_back(std::move(hook));
  }
  /// Runs `task` once when the current frame has ended (at once outside a frame): where a
  /// component asks for something that cannot happen inside a frame.
  void AfterFrame(std::function<void()> task);
  /// Called right after a scene is built and live (before its first frame).
  void AddSceneLoadedHook(std::function<void(Scene&)> hook) {
    sceneLoadedHooks_.push_back(std::move(hook));
  }

 private:
  struct PendingLoad {
    int index = -1;
    std::string path;
    std::string name;
    std::shared_ptr<AsyncLoad::State> state;
    std::vector<std::shared_ptr<AsyncLoad::State>> superseded;
  };
  void QueueLoad(std::unique_ptr<PendingLoad> load);
  std::string BuildAndSwap(int index, const std::string& path, const std::string& name);
  void ApplyPendingLoad();
  // Step 10 of a frame.
  void FinishFrame();

  EngineOptions options_;
  double time_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  int targetFrameRate_ = 0;
  uint64_t frame_ = 0;
  double accumulator_ = 0;
  float maxDeltaTime_ = 1.f / 3.f;
  bool inFixedStep_ = false;
  bool inFrame_ = false;
  uint64_t entitySerial_ = 0;

  ComponentRegistry registry_;
  Log log_;
  Trace trace_{time_};
  Input input_;
  Haptics haptics_;
  Audio audio_;
  Overlay overlay_;
  Notice notice_;
  Random random_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Tweens> tweens_;
  RoutineScheduler routines_{time_, frame_};
  std::unique_ptr<UIRouter> ui_;
  std::vector<SceneInfo> scenes_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<PendingLoad> pending_;
  SceneStart sceneStart_;
  std::function<void(Scene&)> renderHook_;
  std::vector<std::function<void(Scene&)>> endOfFrameHooks_;
  std::vector<std::function<void(Scene&)>> sceneLoadedHooks_;
  std::vector<std::function<void()>> frameStartHooks_;
  std::vector<std::function<void()>> afterFrame_;
  AttemptRecording attempt_;
};

}  // namespace engine
