#pragma once
// Plays a replay: checks that it was recorded by this build on these level files, puts the
// engine where the attempt began, and feeds each frame its recorded input.

#include <string>

#include "platform/replay/Replay.h"

namespace engine {

class Engine;

/// Reads the replay at `path` and checks that it fits this build and the files in `levelsDir`.
/// Returns "" or the one line that refuses it; with `force` a difference is not refused but
/// said in `warning`.
std::string OpenReplay(const std::string& path, bool force, const std::string& levelsDir,
                       Replay& out, std::string& warning);

class ReplayPlayback {
 public:
  explicit ReplayPlayback(const Replay& replay) : replay_(replay) {}
  /// "" when the replay was recorded by this build on level files with the same bytes as those
  /// in `levelsDir`; otherwise one line naming the first thing that differs.
  std::string Differs(const std::string& levelsDir) const;
  /// Puts the store's values as the attempt found them; before the trace is attached (restoring
  /// them is not a write of the attempt).
  void RestoreStore(Engine& engine) const;
  /// Restores the random generator, the screen and the clock, and builds the scene. Returns an
  /// error text, as a scene load does.
  std::string Begin(Engine& engine) const;
  /// Queues the input of the attempt's frame `frame` (0 first) before that frame runs.
  void Queue(Engine& engine, uint32_t frame);
  uint32_t Frames() const { return replay_.frames; }

 private:
  const Replay& replay_;
  size_t next_ = 0;
};

}  // namespace engine
