/*
 * Advances the game clock and drives the active scene through the steps of a frame, with the
 * services wired to the trace in the constructor. Scene changes asked for in the background wait
 * in pending_ until step 9, where BuildAndSwap, which direct loads also use, replaces the scene
 * once the new one has loaded without error. The inFrame_ flag ties this together: direct loads
 * assert that it is false, and AfterFrame queues its tasks while it is true. Loading by index
 * needs the scene list read first; loading by path does not.
 */
#include "platform/core/Engine.h"

#include <cassert>
#include <filesystem>

#include "platform/core/InternalError.h"
#include "platform/core/PlatformComponents.h"
#include "platform/data/Json.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/Store.h"
#include "platform/time/Tween.h"
#include "platform/ui/UIRouting.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Slack for rounding: an accumulator a hair short of a whole step still runs that step, and may be
// left very slightly negative by it.
constexpr double kStepEpsilon = 1e-9;
constexpr double kStoreNoticeSeconds = 8;
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed) {
  log_.SetEcho(options_.echoLog);
  // Added before the store is created, so that lines the store logs while it opens reach the trace
  // too.
  log_.AddSink([this](const std::string& line) { trace_.Record("log", {{"line", line}}); });
  std::string storePath = options_.storePath.empty() ? Store::DefaultPath() : options_.storePath;
  // From here on an empty path means no file. DataDirectory() relies on this and returns an empty
  // string for such a store.
  if (storePath == ":memory:") storePath.clear();
  store_ = std::make_unique<Store>(
      storePath, [this](const std::string& line) { log_.Line(line); }, options_.deferStoreCreation);
  // The player hears of a saved game that could not be read, not only the log.
  if (!store_->SetAsidePath().empty())
    notice_.Show(
        "Your saved game could not be read, so a new game was started. The old file was kept.",
        time_, kStoreNoticeSeconds);
  store_->SetWriteObserver([this](const std::string& key, int value, bool isBool) {
    trace_.Record("store", {{"key", key}, {"value", isBool ? TraceValue(value != 0) : value}});
  });
  haptics_.SetObservers(
      [this](HapticPreset p) {
        trace_.Record("haptic", {{"preset", HapticPresetName(p)}});
      },
      [this](bool on) {
        trace_.Record("haptics_enabled", {{"value", on}});
      });
  audio_.SetObservers(
      [this](const SoundRequest& s) {
        trace_.Record("sound",
                      {{"name", s.name}, {"gain", s.gain}, {"pitch", s.pitch}, {"pan", s.pan}});
      },
      [this](bool on) {
        trace_.Record("sound_enabled", {{"value", on}});
      });
  ui_ = std::make_unique<UIRouter>();
  tweens_ = std::make_unique<Tweens>(time_, [](EntityRef r) { return r.Get() != nullptr; });
  RegisterPlatformComponents(registry_);
}

// The scene is torn down in the body, before any member is destroyed, so whatever runs during
// Teardown() still finds every service and hook in place.
Engine::~Engine() {
  if (scene_) {
    scene_->Teardown();
    scene_.reset();
  }
}

std::string Engine::DataDirectory() const {
  if (store_->Path().empty()) return {};
  return fs::path(store_->Path()).parent_path().string();
}

// --- scenes ---------------------------------------------------------------------------------

std::string Engine::LoadSceneList() {
  fs::path listPath = fs::path(options_.sceneList).is_absolute()
                          ? fs::path(options_.sceneList)
                          : fs::path(options_.levelsDir) / options_.sceneList;
  std::string text, error;
  if (!SceneLoader::ReadFile(listPath.string(), text, error)) return error;
  nlohmann::json doc;
  if (std::string bad = detail::ParseJson(text, doc); !bad.empty())
    return listPath.string() + ": " + bad;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    return listPath.string() + ": expected an object with a \"scenes\" array of file paths";
  // Filled apart from scenes_ and moved over only after every check has passed, so a list that is
  // refused leaves the previous one in use.
  std::vector<SceneInfo> scenes;
  for (size_t i = 0; i < doc["scenes"].size(); ++i) {
    const auto& entry = doc["scenes"][i];
    if (!entry.is_string())
      return listPath.string() + ": scene " + std::to_string(i) + ": expected a file path";
    // Entries are resolved against the list's own folder: in levels/scenes.json, the entry
    // "a/b.json" becomes the path levels/a/b.json and the name "b". An absolute entry replaces the
    // folder.
    fs::path p = listPath.parent_path() / entry.get<std::string>();
    scenes.push_back({p.stem().string(), p.string()});
  }
  if (options_.checkSceneList)
    if (std::string why = options_.checkSceneList(static_cast<int>(scenes.size())); !why.empty())
      return listPath.string() + ": " + why;
  scenes_ = std::move(scenes);
  return {};
}

std::string Engine::LoadScene(int index) {
  assert(!inFrame_ && "LoadScene inside a frame: use LoadSceneAsync");
  if (index < 0 || index >= static_cast<int>(scenes_.size()))
    return "no scene with index " + std::to_string(index) + " in the scene list (" +
           std::to_string(scenes_.size()) + " scenes)";
  return BuildAndSwap(index, scenes_[static_cast<size_t>(index)].path,
                      scenes_[static_cast<size_t>(index)].name);
}

std::string Engine::LoadScenePath(const std::string& path) {
  assert(!inFrame_ && "LoadScenePath inside a frame: use LoadSceneAsync");
  // A path that is in the scene list keeps its index, so progression works from it too.
  int index = -1;
  // With an error code, equivalent() does not throw for a file that is missing; it returns false
  // and the scene counts as unlisted.
  std::error_code ec;
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (fs::equivalent(scenes_[i].path, path, ec)) index = static_cast<int>(i);
  return BuildAndSwap(index, path, fs::path(path).stem().string());
}

std::string Engine::BuildAndSwap(int index, const std::string& path, const std::string& name) {
  // Taken before the scene is made, because building it can use up entity serials and random
  // draws, and LoadSceneFrom needs the values from before that.
  const SceneStart start{inFrame_,        frame_,           time_,
                         accumulator_,    deltaTime_,       entitySerial_,
                         random_.Draws(), input_.Pressed(), input_.PointerPosition(),
                         store_->Values()};
  auto scene = std::make_unique<Scene>(*this, name, index, path);
  // The caller reports the error: a direct load returns it, a background load logs it.
  std::string error = SceneLoader::Load(*this, *scene, path, options_.levelsDir);
  if (!error.empty()) return error;
  // The old scene goes only now that the new one has loaded, so the error return above leaves it
  // running. For a moment both exist.
  if (scene_) {
    scene_->Teardown();
    scene_.reset();
  }
  scene_ = std::move(scene);
  // Set before GoLive() and the hooks, so that anything they call sees the start of the new scene
  // and not of the old one.
  sceneStart_ = start;
  trace_.Record("scene", {{"index", index}, {"name", scene_->Name()}});
  scene_->GoLive();
  for (auto& hook : sceneLoadedHooks_) hook(*scene_);
  return {};
}

AsyncLoad Engine::LoadSceneAsync(int index) {
  AsyncLoad op;
  op.state_ = std::make_shared<AsyncLoad::State>();
  // A bad index gives a handle that is already done and failed. Nothing is queued, so an earlier
  // request of this frame still stands.
  if (index < 0 || index >= static_cast<int>(scenes_.size())) {
    log_.Line("scene: no scene with index " + std::to_string(index) + " in the scene list");
    op.state_->done = op.state_->failed = true;
    return op;
  }
  auto pending = std::make_unique<PendingLoad>();
  pending->index = index;
  pending->path = scenes_[static_cast<size_t>(index)].path;
  pending->name = scenes_[static_cast<size_t>(index)].name;
  pending->state = op.state_;
  QueueLoad(std::move(pending));
  return op;
}

AsyncLoad Engine::ReloadScene() {
  AsyncLoad op;
  op.state_ = std::make_shared<AsyncLoad::State>();
  if (!scene_) {
    op.state_->done = op.state_->failed = true;
    return op;
  }
  auto pending = std::make_unique<PendingLoad>();
  // Index, path and name are copied because the scene they come from is destroyed during the swap.
  // A scene outside the list keeps its index of -1.
  pending->index = scene_->Index();
  pending->path = scene_->Path();
  pending->name = scene_->Name();
  pending->state = op.state_;
  QueueLoad(std::move(pending));
  return op;
}

void Engine::QueueLoad(std::unique_ptr<PendingLoad> load) {
  // The newest request wins; the ones it replaces finish with it.
  if (pending_) {
    // The list is handed on, so no handle is lost: after requests A, B and C in one frame only C
    // is built, with the states of A and B in its list.
    load->superseded = std::move(pending_->superseded);
    load->superseded.push_back(pending_->state);
  }
  pending_ = std::move(load);
}

void Engine::ApplyPendingLoad() {
  if (!pending_) return;
  // Moved out first, which empties pending_: a load requested while this scene is being built is
  // queued afresh and waits for step 9 of the next frame.
  std::unique_ptr<PendingLoad> load = std::move(pending_);
  std::string error = BuildAndSwap(load->index, load->path, load->name);
  if (!error.empty()) log_.Line("scene: " + error);
  load->state->done = true;
  load->state->failed = !error.empty();
  // Replaced requests share the outcome of the one that was built, even if they named another
  // scene.
  for (auto& s : load->superseded) {
    s->done = true;
    s->failed = !error.empty();
  }
}

// --- frame ----------------------------------------------------------------------------------

void Engine::Frame(float dt) {
  // A frame that an exception left (or a callback that runs a frame) would run into itself.
  Check(!inFrame_, "Engine::Frame called while a frame is running");
  inFrame_ = true;
  if (!(dt >= 0)) dt = 0;  // negative or NaN frame times stop the clock for this frame
  unscaledDeltaTime_ = dt;
  // Bounds the fixed steps after a long stall. With the default limit of 1/3 s, a frame of 1 s
  // adds about 0.333 to the accumulator, good for 16 steps, while UnscaledDeltaTime() still
  // reports 1.
  if (dt > maxDeltaTime_) dt = maxDeltaTime_;
  deltaTime_ = dt;
  time_ += dt;
  ++frame_;

  for (auto& hook : frameStartHooks_) hook();
  input_.Sample();  // 1
  // This pointer stays good through step 8, since the scene is replaced only in step 9. It must
  // not be used after ApplyPendingLoad().
  Scene* scene = scene_.get();
  if (scene) {
    scene->RunPendingStarts();  // 2
    accumulator_ += dt;         // 3
    // What is left over carries to the next frame: from an empty accumulator, a frame of 0.05 s
    // runs two steps and keeps 0.01. A short frame may run none.
    while (accumulator_ + kStepEpsilon >= kFixedDeltaTime) {
      accumulator_ -= kFixedDeltaTime;
      // Covers the physics callbacks as well, so DeltaTime() gives them the fixed step.
      inFixedStep_ = true;
      // Repeated for each step, so that a component activated by the step before starts ahead of
      // its first OnFixedUpdate.
      scene->RunPendingStarts();
      scene->FixedUpdate();
      scene->Physics().Step(kFixedDeltaTime);
      scene->Physics().DispatchEvents();
      inFixedStep_ = false;
    }
    ui_->Route(*scene, input_);  // 4
    scene->Update();             // 5
  }
  routines_.ResumeDue();               // 6
  tweens_->Advance();                  // 7
  if (scene) scene->FlushDestroyed();  // 8
  ApplyPendingLoad();                  // 9
  FinishFrame();                       // 10
  inFrame_ = false;
  std::vector<std::function<void()>> tasks;
  // The flag is already down, so tasks may load scenes directly, and a task that calls
  // AfterFrame() runs the new one at once. Swapping empties the member list, so these tasks do not
  // run again next frame.
  tasks.swap(afterFrame_);
  for (auto& task : tasks) task();
}

void Engine::AfterFrame(std::function<void()> task) {
  if (inFrame_)
    afterFrame_.push_back(std::move(task));
  else
    task();
}

void Engine::FinishFrame() {
  if (!scene_) return;
  // Whatever became active during the frame (a new scene, a spawn, an entity switched on)
  // starts before it is first drawn: nothing on screen comes from before a start.
  scene_->StartBeforeDrawing();
  // Last frame's labels are dropped before OnOverlay adds new ones. The notice comes after those,
  // and the render hook last, when the overlay is complete.
  overlay_.Clear();
  scene_->DrawOverlay();
  notice_.Draw(overlay_, time_, input_.ScreenWidth(), input_.ScreenHeight());
  if (renderHook_) renderHook_(*scene_);
  for (auto& hook : endOfFrameHooks_) hook(*scene_);
}

std::string Engine::LoadSceneFrom(const SceneStart& start, int index, const std::string& path) {
  assert(!inFrame_ && "LoadSceneFrom inside a frame");
  // All of this is restored before BuildAndSwap, which records the state again as the new scene's
  // start and so passes on the same values.
  frame_ = start.frame;
  time_ = start.time;
  accumulator_ = start.accumulator;
  deltaTime_ = unscaledDeltaTime_ = start.deltaTime;
  entitySerial_ = start.entitySerial;
  random_.Restore(random_.Seed(), start.randomDraws);
  input_.RestorePointer(start.pointerPressed, start.pointerPosition);
  // A listed index takes its path and name from the list and ignores the path argument. Any other
  // index is passed on as -1.
  const bool listed = index >= 0 && index < static_cast<int>(scenes_.size());
  const std::string file = listed ? scenes_[static_cast<size_t>(index)].path : path;
  const std::string name =
      listed ? scenes_[static_cast<size_t>(index)].name : fs::path(path).stem().string();
  // Built in a frame, the scene went on to that frame's step 10 before the next began.
  inFrame_ = start.inFrame;
  std::string error = BuildAndSwap(listed ? index : -1, file, name);
  // Skipped on error, when the scene still active is the old one and has no frame to finish.
  if (error.empty() && start.inFrame) FinishFrame();
  inFrame_ = false;
  return error;
}

}  // namespace engine
