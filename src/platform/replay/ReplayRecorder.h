#pragma once
// Records every attempt of a run: from the moment a scene begins to build until the next one
// does (or the run ends), the state it started from and the input of each of its frames.
// It also plays the attempt in progress again in place (Engine::WatchAttemptAgain): the scene
// is rebuilt from the attempt's start and replays its input up to the press that asked, which
// leaves the game as it was just before that press; recording goes on from there, so that the
// attempt's replay does not hold the watching.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/replay/Replay.h"

namespace engine {

class Engine;
class Scene;

class ReplayRecorder {
 public:
  /// Receives each finished attempt.
  using Sink = std::function<void(const Replay&)>;
  /// Attaches to the engine for its whole life (the recorder must outlive its frames). `dt` is
  /// the run's frame time, `dev` whether the developer keys are on.
  ReplayRecorder(Engine& engine, double dt, bool dev, Sink sink);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;
  /// Ends the attempt in progress (the run ends) and hands it to the sink.
  void Finish();

 private:
  struct Watch;
  // Engine::WatchAttemptAgain: false when there is no attempt, or its files have changed.
  bool WatchAgain();
  // Engine::AttemptSoFar.
  bool SoFar(Replay& out);
  void BeginWatch();
  void EndWatch();
  void Begin(Scene& scene);
  // Keeps the input the engine applied in frame `frame`, once.
  void Capture(uint64_t frame);
  Engine& engine_;
  double dt_;
  bool dev_;
  Sink sink_;
  bool active_ = false;
  uint64_t captured_ = 0;  // the last frame kept
  Vec2 position_;          // the pointer's position as the replay leaves it
  Replay replay_;
  std::unique_ptr<Watch> watch_;  // while the attempt plays again
};

}  // namespace engine
