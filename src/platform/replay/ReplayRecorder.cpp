#include "platform/replay/ReplayRecorder.h"

#include <filesystem>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/data/SceneLoader.h"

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

ReplayRecorder::ReplayRecorder(Engine& engine, double dt, bool dev, Sink sink)
    : engine_(engine), dt_(dt), dev_(dev), sink_(std::move(sink)) {
  engine_.AddSceneLoadedHook([this](Scene& scene) { Begin(scene); });
  engine_.AddEndOfFrameHook([this](Scene&) { Capture(engine_.FrameCount()); });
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
  // A scene built in a frame ends the last attempt with that frame.
  Capture(engine_.FrameCount());
  replay_.frames = static_cast<uint32_t>(engine_.FrameCount() - replay_.start.frame);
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

}  // namespace engine
