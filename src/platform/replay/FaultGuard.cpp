/*
 * Runs one frame of the engine under a catch-all and, when an exception comes out, logs one line
 * for it and puts the attempt recorded so far on a replay shelf in the fault folder, then returns
 * false.
 */
#include "platform/replay/FaultGuard.h"

#include <exception>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/data/JsonText.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplayShelf.h"
#include "platform/services/Store.h"

namespace engine {

namespace {

// The one line of a fault: what failed, when, and where its replay went (or why it did not).
void ReportFault(Engine& engine, const std::string& what) {
  std::string line = "internal error in frame " + std::to_string(engine.FrameCount()) + ": " +
                     detail::OneLine(what);
  Replay replay;
  if (!engine.AttemptSoFar(replay)) {
    engine.GetLog().Line(line + " (attempts are not recorded: no replay)");
    return;
  }
  std::string path;
  std::string error = ReplayShelf(FaultDirectory(engine), 20, "fault-").Put(replay, &path);
  // Put's error text decides the ending: the path is used only when that text is empty.
  engine.GetLog().Line(line + (error.empty() ? "; the attempt's replay is " + path
                                             : "; its replay could not be kept: " + error));
}

}  // namespace

std::string FaultDirectory(Engine& engine) {
  namespace fs = std::filesystem;
  if (engine.GetStore().IsPersistent())
    return (fs::path(engine.DataDirectory()) / "faults").string();
  // The error_code form reports a failed lookup without throwing, which matters because this runs
  // inside GuardedFrame's catch handlers; the current directory stands in when the lookup fails.
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  return ((ec ? fs::path(".") : tmp) / "ricochet-faults").string();
}

bool GuardedFrame(Engine& engine, float dt) {
  try {
    engine.Frame(dt);
    return true;
  } catch (const std::exception& e) {
    ReportFault(engine, e.what());
  } catch (...) {
    ReportFault(engine, "an exception that is not a std::exception");
  }
  return false;
}

}  // namespace engine
