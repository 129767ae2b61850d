/*
 * Plays a game for a fixed number of frames without a window, driven by a scene and an input
 * script or by a recorded replay. Both ways settle the command line first, open the trace, bring
 * up the scene, then repeat one pattern: queue a frame's input, then run that frame under
 * GuardedFrame. Watches and the screenshot are taken by hooks that the engine calls during those
 * frames, so the loops themselves do not mention them. Helpers report failure as a message, empty
 * for success, which the two run methods turn into a line on stderr and an exit code.
 */
#include "platform/app/HeadlessRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "platform/app/TraceOutput.h"
#include "platform/app/Watches.h"
#include "platform/core/Engine.h"
#include "platform/data/Json.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/SceneRenderer.h"
#include "platform/replay/FaultGuard.h"
#include "platform/replay/ReplayPlayback.h"
#include "platform/ui/PlayArea.h"
#include "platform/window/OffscreenContext.h"

namespace engine {

namespace {
// Slack in seconds for comparing game times, so that a sum of steps that rounding leaves just
// short of a target still counts as having reached it.
constexpr double kTimeEpsilon = 1e-9;

// The finite test comes after the conversion because a number that fits a double, such as 1e300,
// overflows to infinity as a float. `out` may have been written even when this returns false.
bool ReadPixel(const nlohmann::json& v, Vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>()};
  return std::isfinite(out.x) && std::isfinite(out.y);
}
}  // namespace

// Reads one JSON object per line and returns an empty string, or the first problem as "path:line:
// message". An unreadable file leaves `out` untouched; a bad line leaves it holding the actions
// before that line, unsorted.
std::string ParseInputScript(const std::string& path, std::vector<PointerAction>& out) {
  std::string text, error;
  if (!SceneLoader::ReadFile(path, text, error)) return error;
  out.clear();
  size_t lineNo = 0, start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Steps over the newline. A last line without one sets `start` past the end of the text, which
    // ends the loop just as a final newline does.
    start = end + 1;
    ++lineNo;
    // Blank lines are skipped after being counted, so reported line numbers match the file. The \r
    // lets an empty line of a CRLF file pass as blank.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::string where = path + ":" + std::to_string(lineNo) + ": ";
    nlohmann::json j;
    if (std::string err = detail::ParseJson(line, j); !err.empty()) {
      // The line is already named: keep the column only.
      if (size_t at = err.find("line 1, "); at != std::string::npos) err.erase(at, 8);
      return where + err;
    }
    if (!j.is_object()) return where + "expected a JSON object";
    // `contains` has to come first: operator[] on a non-const object would insert a null "t".
    if (!j.contains("t") || !j["t"].is_number() || !std::isfinite(j["t"].get<double>()) ||
        j["t"].get<double>() < 0)
      return where + "\"t\" must be a time in seconds >= 0";
    PointerAction a;
    a.t = j["t"].get<double>();
    // Counts the keys other than "t". A line with only a time ends at 0 and one with both "down"
    // and "up" at 2; both are refused below.
    int actions = 0;
    for (auto& [key, value] : j.items()) {
      if (key == "t") continue;
      ++actions;
      if (key == "down" || key == "move") {
        a.kind = key == "down" ? PointerAction::kDown : PointerAction::kMove;
        if (!ReadPixel(value, a.position))
          return where + "\"" + key + "\" must be [x, y] in pixels";
      } else if (key == "up") {
        if (value != true) return where + "\"up\" must be true";
        a.kind = PointerAction::kUp;
      } else if (key == "key") {
        // A value that is not a string becomes the empty string, which the length test refuses
        // before k[0] is read.
        std::string k = value.is_string() ? value.get<std::string>() : "";
        if (k.size() != 1 || !((k[0] >= 'a' && k[0] <= 'z') || (k[0] >= '0' && k[0] <= '9')))
          return where + "\"key\" must be one lowercase letter or digit";
        a.kind = PointerAction::kKey;
        a.key = k[0];
      } else {
        return where + "unknown key \"" + detail::OneLine(key) +
               "\" (expected \"down\", \"move\", \"up\" or \"key\")";
      }
    }
    if (actions != 1) return where + "expected exactly one of \"down\", \"move\", \"up\", \"key\"";
    out.push_back(a);
  }
  // Lines may come in any order; equal times keep their file order.
  std::stable_sort(out.begin(), out.end(),
                   [](const PointerAction& a, const PointerAction& b) { return a.t < b.t; });
  return {};
}

HeadlessRunner::HeadlessRunner(Engine& engine, const RunOptions& options)
    : engine_(engine), options_(options) {}

HeadlessRunner::~HeadlessRunner() {
  // The renderer's GL objects go while their context is still there.
  renderer_.reset();
  gl_.reset();
}

// Only sets things up: the picture is taken by the hook during a later frame, and its outcome
// waits in `captureError_` until Run has finished its frames.
std::string HeadlessRunner::PrepareScreenshot() {
  const double end = static_cast<double>(FrameCount()) * options_.dt;
  // Without --at the picture is the last frame's.
  const double at = options_.screenshotAt.value_or(end);
  // With 100 frames of 0.02 s the run ends at 2 s, so --at 2 is accepted and --at 2.5 is refused
  // before any GL context is made.
  if (at > end + kTimeEpsilon) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "--at %g is after the end of the run (%g s); run longer", at,
                  end);
    return buf;
  }
  std::string error;
  gl_ = OffscreenContext::Create(error);
  // Without a context `renderer_` stays null, so the one test below covers both failures and
  // `error` still holds the first.
  if (gl_) renderer_ = SceneRenderer::Create(error);
  if (!renderer_) return "cannot render the screenshot: " + error;
  engine_.SetRenderHook([this, at](Scene& scene) {
    // The first frame whose game time has reached --at, as with input actions.
    if (captured_ || engine_.Time() + kTimeEpsilon < at) return;
    // Set before rendering, so a failed picture is not tried again each frame, and Run can tell a
    // failed capture from one that was never reached.
    captured_ = true;
    std::string err;
    Image img = renderer_->RenderToImage(scene, options_.screenWidth, options_.screenHeight, &err);
    captureError_ = img.Empty() ? "cannot render the screenshot: " + err
                                : img.WritePng(options_.screenshotPath);
  });
  return {};
}

int64_t HeadlessRunner::FrameCount() const {
  // ParseRunOptions has bounded the count.
  return static_cast<int64_t>(RequestedFrames(options_));
}

// Splits a watch at its first two dots: "Player.Ball.speed" gives component "Ball" and field
// "speed", and further dots stay in the field. Names are looked up in the type registry, not in a
// scene, so this works before one is loaded. The entity part is not checked.
std::string HeadlessRunner::CheckWatches() const {
  for (const std::string& w : options_.watch) {
    size_t dot = w.find('.');
    if (dot == std::string::npos) continue;  // an entity name: it may appear later
    size_t dot2 = w.find('.', dot + 1);
    std::string component = w.substr(dot + 1, dot2 == std::string::npos ? dot2 : dot2 - dot - 1);
    std::string field = dot2 == std::string::npos ? "" : w.substr(dot2 + 1);
    std::string where = "--watch " + detail::OneLine(w) + ": ";
    const ComponentType* t = engine_.Registry().Find(component);
    if (!t) return where + "no component type \"" + detail::OneLine(component) + "\"";
    if (!t->FindField(field)) {
      std::string known;
      for (const FieldInfo& f : t->Fields()) known += (known.empty() ? "" : ", ") + f.name;
      return where + component + " has no field \"" + detail::OneLine(field) +
             "\" (fields: " + (known.empty() ? "none" : known) + ")";
    }
  }
  return {};
}

bool HeadlessRunner::OpenTrace(TraceOutput& output) {
  Trace& trace = engine_.GetTrace();
  if (std::string err = output.Open(options_.tracePath, trace); !err.empty()) {
    std::fprintf(stderr, "ricochet: %s\n", err.c_str());
    return false;
  }
  trace.physics = options_.tracePhysics;
  return true;
}

// Returns 0 when every frame has played, 2 for a bad watch or a trace that cannot be opened, and 1
// when the replay cannot be opened or begun or a frame fails.
int HeadlessRunner::RunReplay() {
  Replay replay;
  std::string warning;
  if (std::string error = OpenReplay(options_.replayPath, options_.forceReplay,
                                     engine_.Options().levelsDir, replay, warning);
      !error.empty()) {
    std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    return 1;
  }
  if (!warning.empty()) std::fprintf(stderr, "ricochet: %s\n", warning.c_str());
  ReplayPlayback playback(replay);
  if (std::string usageError = CheckWatches(); !usageError.empty()) {
    std::fprintf(stderr, "ricochet: %s\n\n%s", usageError.c_str(), RunUsage());
    return 2;
  }
  // The attempt's store is in place before the trace opens: restoring it is not play.
  playback.RestoreStore(engine_);
  Trace& trace = engine_.GetTrace();
  TraceOutput output;
  if (!OpenTrace(output)) return 2;
  if (!options_.watch.empty())
    engine_.AddEndOfFrameHook([this](Scene&) { RecordWatches(engine_, options_.watch); });
  // Runs before the scene-loaded hook below is added, so a scene loaded by Begin itself does not
  // detach the trace.
  if (std::string error = playback.Begin(engine_); !error.empty()) {
    std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    return 1;
  }
  // The attempt ends where the next scene begins: that one is another attempt's.
  engine_.AddSceneLoadedHook([&trace](Scene&) { trace.Attach(nullptr); });
  // The step is the replay's own, not the command line's: recorded input is queued by frame number
  // and would fall at other game times under another step.
  const auto dt = static_cast<float>(replay.dt);
  for (uint32_t f = 0; f < playback.Frames(); ++f) {
    playback.Queue(engine_, f);
    if (!GuardedFrame(engine_, dt)) {
      output.Close();
      return 1;
    }
  }
  output.Close();
  return 0;
}

// A replay takes over completely; the input script, scene choice and screenshot below apply only
// without one. Watches and script are checked before the trace is opened, so a mistyped command
// line leaves the trace output alone.
int HeadlessRunner::Run() {
  if (!options_.replayPath.empty()) return RunReplay();
  // Command-line problems: one line, then the usage, exit 2.
  std::vector<PointerAction> script;
  std::string usageError = CheckWatches();
  if (usageError.empty() && !options_.inputPath.empty())
    usageError = ParseInputScript(options_.inputPath, script);
  if (!usageError.empty()) {
    std::fprintf(stderr, "ricochet: %s\n\n%s", usageError.c_str(), RunUsage());
    return 2;
  }
  TraceOutput output;
  if (!OpenTrace(output)) return 2;
  // The game sees the play area of the screen, as in a window of that size.
  const PixelRect area = PlayAreaOf(options_.screenWidth, options_.screenHeight);
  // Set before the scene loads, so that code run during loading already sees the final size.
  engine_.GetInput().SetScreenSize(area.width, area.height);
  const Vec2 origin{static_cast<float>(area.x), static_cast<float>(area.y)};

  // The list is loaded even when a scene path is given, but its error then does not stop the run;
  // it matters only when a scene is chosen by index.
  std::string listError = engine_.LoadSceneList();
  std::string error;
  if (!options_.scenePath.empty()) {
    error = engine_.LoadScenePath(options_.scenePath);
  } else if (!listError.empty()) {
    error = listError;
  } else {
    error = engine_.LoadScene(options_.sceneIndex);
  }
  if (!error.empty()) {
    std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    return 1;
  }

  if (!options_.screenshotPath.empty()) {
    error = PrepareScreenshot();
    if (!error.empty()) {
      std::fprintf(stderr, "ricochet: %s\n", error.c_str());
      return 1;
    }
  }
  if (!options_.watch.empty())
    engine_.AddEndOfFrameHook([this](Scene&) { RecordWatches(engine_, options_.watch); });
  Input& input = engine_.GetInput();
  size_t next = 0;
  const int64_t frames = FrameCount();
  const float dt = static_cast<float>(options_.dt);
  for (int64_t f = 0; f < frames; ++f) {
    // Actions take effect in the first frame whose game time has reached their time.
    double frameTime = engine_.Time() + dt;
    // The script is sorted, so one cursor is enough. With steps of 0.02 s an action at 0.05 waits
    // through the frames ending at 0.02 and 0.04 and is queued for the one ending at 0.06. All
    // actions due in a frame are queued together, in order; those after the last frame are not
    // played.
    for (; next < script.size() && script[next].t <= frameTime + kTimeEpsilon; ++next) {
      const PointerAction& a = script[next];
      // Script positions are screen pixels while the game counts from the play area's corner: with
      // the area starting at x = 100, a press at x = 150 arrives as 50.
      if (a.kind == PointerAction::kDown) input.QueueDown(a.position - origin);
      if (a.kind == PointerAction::kMove) input.QueueMove(a.position - origin);
      if (a.kind == PointerAction::kUp) input.QueueUp();
      if (a.kind == PointerAction::kKey) input.QueueKey(a.key);
    }
    // An internal error ends the run, its line and replay kept.
    if (!GuardedFrame(engine_, dt)) {
      output.Close();
      return 1;
    }
  }
  // Closed before the screenshot is judged, so a failed picture does not cost the trace.
  output.Close();
  if (!options_.screenshotPath.empty()) {
    engine_.SetRenderHook(nullptr);
    // `captureError_` is still empty if the hook never took a picture; without this line such a
    // run would exit 0 with no file written.
    if (!captured_) captureError_ = "the run ended before the screenshot time";
    if (!captureError_.empty()) {
      std::fprintf(stderr, "ricochet: %s\n", captureError_.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace engine
