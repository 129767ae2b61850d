#pragma once
// `ricochet --headless`: runs a scene with a fixed frame time, a seed, a store and a scripted
// pointer, for a number of frames or seconds, and writes the trace (see docs/headless.md).

#include <memory>
#include <string>
#include <vector>

#include "platform/app/RunOptions.h"
#include "platform/core/Math.h"

namespace engine {

class Engine;
class OffscreenContext;
class SceneRenderer;
class TraceOutput;

/// One line of an input script.
struct PointerAction {
  double t = 0;
  enum Kind { kDown, kMove, kUp, kKey } kind = kDown;
  Vec2 position;
  int key = 0;  ///< kKey: a lowercase letter or digit
};

/// Reads a JSON-lines input script. Returns "" or one error naming the file and line.
std::string ParseInputScript(const std::string& path, std::vector<PointerAction>& out);

class HeadlessRunner {
 public:
  HeadlessRunner(Engine& engine, const RunOptions& options);
  ~HeadlessRunner();
  /// Loads the scene and runs it. Returns the exit code: 0, or 1 after one error line on stderr.
  int Run();
  /// Plays the replay of --replay; the same exit codes.
  int RunReplay();
  /// Frames the options ask for at their frame time.
  int64_t FrameCount() const;
  // An error when a --watch names a component type or field that does not exist.
  std::string CheckWatches() const;

 private:
  // --screenshot: checks the time, makes the offscreen context and renderer, and attaches the
  // capture to the engine's render hook. Returns an error line, or "".
  std::string PrepareScreenshot();
  // Opens --trace; false after its error line.
  bool OpenTrace(TraceOutput& output);
  Engine& engine_;
  const RunOptions& options_;
  std::unique_ptr<OffscreenContext> gl_;
  std::unique_ptr<SceneRenderer> renderer_;
  bool captured_ = false;
  std::string captureError_;
};

}  // namespace engine
