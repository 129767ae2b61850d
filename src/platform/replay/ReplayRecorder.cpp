#include "platform/replay/ReplayRecorder.h"

#include <filesystem>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/data/SceneLoader.h"
#include "platform/replay/ReplayPlayback.h"
#include "platform/services/Store.h"
#include "platform/time/Tween.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// `file` relative to the levels directory when it is inside it; otherwise as it is.
std::string LevelsRelative(const std::string& file, const std::string& levelsDir) {
  std::error_code ec;
  fs::path abs = fs::weakly_canonical(file, ec);
  fs::path root = fs::weakly_canonical(levelsDir, ec);
  fs::path rel = abs.lexically_relative(root);
  if (ec || rel.empty() || *rel.begin() == "..") return abs.string();
  return rel.generic_string();
}

}  // namespace

// The attempt up to the press that asked to watch it, and how far it has played again.
struct ReplayRecorder::Watch {
  explicit Watch(const Replay& attempt) : replay(attempt), playback(replay) {}
  Replay replay;
  ReplayPlayback playback;
  uint32_t played = 0;
  bool begun = false;  // the scene is rebuilt
};

ReplayRecorder::ReplayRecorder(Engine& engine, double dt, bool dev, Sink sink)
    : engine_(engine), dt_(dt), dev_(dev), sink_(std::move(sink)) {
  engine_.AddSceneLoadedHook([this](Scene& scene) {
    if (!watch_) Begin(scene);
  });
  engine_.AddFrameStartHook([this] {
    // The recording's input replaces the player's.
    if (!watch_ || !watch_->begun) return;
    engine_.GetInput().DropQueued();
    watch_->playback.Queue(engine_, watch_->played++);
  });
  engine_.AddEndOfFrameHook([this](Scene&) {
    if (!watch_)
      Capture(engine_.FrameCount());
    else if (watch_->begun && watch_->played >= watch_->replay.frames)
      EndWatch();
  });
  engine_.SetAttemptRecording({[this] { return WatchAgain(); },
                               [this] { return watch_ != nullptr; },
                               [this](Replay& out) { return SoFar(out); }});
}

ReplayRecorder::~ReplayRecorder() {
  engine_.SetAttemptRecording({});
}

bool ReplayRecorder::SoFar(Replay& out) {
  if (!active_) return false;
  if (watch_) {
    // Played again, the attempt is where the watch has got to.
    out = watch_->replay;
    out.frames = watch_->played;
    return true;
  }
  Capture(engine_.FrameCount());
  out = replay_;
  out.frames = static_cast<uint32_t>(engine_.FrameCount() - replay_.start.frame);
  return true;
}

void ReplayRecorder::Capture(uint64_t frame) {
  if (!active_ || frame <= replay_.start.frame || frame <= captured_) return;
  captured_ = frame;
  const auto index = static_cast<uint32_t>(frame - replay_.start.frame - 1);
  const Input& input = engine_.GetInput();
  const std::vector<Input::Event>& events = input.SampledEvents();
  for (size_t i = 0; i < events.size(); ++i) {
    const Input::Event& e = events[i];
    if (e.kind == Input::Event::kMove) {
      // Only the last place of a frame counts, and a move to where the pointer is changes
      // nothing.
      bool superseded = i + 1 < events.size() && events[i + 1].kind != Input::Event::kUp;
      if (superseded || (e.position.x == position_.x && e.position.y == position_.y)) continue;
    }
    ReplayInput in;
    in.frame = index;
    in.kind = e.kind == Input::Event::kDown   ? ReplayInput::kDown
              : e.kind == Input::Event::kMove ? ReplayInput::kMove
                                              : ReplayInput::kUp;
    if (e.kind != Input::Event::kUp) position_ = in.position = e.position;
    replay_.inputs.push_back(in);
  }
  for (int key : input.SampledKeys()) replay_.inputs.push_back({index, ReplayInput::kKey, {}, key});
}

void ReplayRecorder::Finish() {
  if (!active_) return;
  if (watch_) {
    // The run ends while the attempt plays again: it is kept up to the press that asked.
    replay_.frames = watch_->replay.frames;
    engine_.GetStore().EndScratch();
    watch_.reset();
  } else {
    // A scene built in a frame ends the last attempt with that frame.
    Capture(engine_.FrameCount());
    replay_.frames = static_cast<uint32_t>(engine_.FrameCount() - replay_.start.frame);
  }
  active_ = false;
  if (sink_) sink_(replay_);
}

void ReplayRecorder::Begin(Scene& scene) {
  Finish();
  const std::string& levelsDir = engine_.Options().levelsDir;
  Replay& r = replay_;
  r = Replay{};
  r.version = BuildVersion();
  r.seed = engine_.GetRandom().Seed();
  r.dev = dev_;
  r.sceneIndex = scene.Index();
  r.scenePath = LevelsRelative(scene.Path(), levelsDir);
  for (const std::string& f : scene.SourceFiles()) {
    std::string bytes, error;
    SceneLoader::ReadFile(f, bytes, error);
    r.files.push_back({LevelsRelative(f, levelsDir), FileHash(bytes)});
  }
  r.dt = dt_;
  r.screenWidth = engine_.GetInput().ScreenWidth();
  r.screenHeight = engine_.GetInput().ScreenHeight();
  r.start = engine_.ActiveSceneStart();
  position_ = r.start.pointerPosition;
  captured_ = r.start.frame;
  active_ = true;
}

bool ReplayRecorder::WatchAgain() {
  if (!active_ || watch_) return false;
  if (std::string differs = ReplayPlayback(replay_).Differs(engine_.Options().levelsDir);
      !differs.empty()) {
    engine_.GetLog().Line("cannot watch the attempt again: " + differs);
    return false;
  }
  // The input of this frame so far holds the press that asks, unless an earlier frame did.
  Capture(engine_.FrameCount());
  uint32_t upTo = static_cast<uint32_t>(engine_.FrameCount() - replay_.start.frame - 1);
  for (auto it = replay_.inputs.rbegin(); it != replay_.inputs.rend(); ++it)
    if (it->kind == ReplayInput::kDown) {
      upTo = it->frame;
      break;
    }
  // The attempt goes on from just before that press, as if it had not been made.
  while (!replay_.inputs.empty() && replay_.inputs.back().frame >= upTo) replay_.inputs.pop_back();
  position_ = replay_.start.pointerPosition;
  for (const ReplayInput& in : replay_.inputs)
    if (in.kind == ReplayInput::kDown || in.kind == ReplayInput::kMove) position_ = in.position;
  watch_ = std::make_unique<Watch>(replay_);
  watch_->replay.frames = upTo;
  engine_.AfterFrame([this] { BeginWatch(); });
  return true;
}

void ReplayRecorder::BeginWatch() {
  if (!watch_) return;
  // The attempt's scene began with no tween running and the store as it was then (the saved
  // game itself is left alone).
  engine_.GetTrace().Record("watch", {{"frames", static_cast<int>(watch_->replay.frames)}});
  engine_.GetTweens().KillAll();
  engine_.GetStore().BeginScratch(watch_->replay.start.store);
  engine_.GetInput().DropQueued();
  if (std::string error = watch_->playback.Begin(engine_); !error.empty())
    engine_.GetLog().Line("cannot watch the attempt again: " + error);
  watch_->begun = true;
  if (watch_->replay.frames == 0) EndWatch();
}

void ReplayRecorder::EndWatch() {
  // The attempt has played again to where it was: the store too.
  engine_.GetStore().EndScratch();
  watch_.reset();
  captured_ = engine_.FrameCount();
  engine_.GetTrace().Record("watch_end", {});
}

}  // namespace engine
