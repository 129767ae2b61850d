/*
 * Checks a replay against this build and the level files on disk, then puts an engine at the
 * attempt's start and feeds it the recorded input. The store's values belong in place before Begin
 * builds the scene, and Queue follows with rising frame numbers, ahead of each frame. Queue keeps
 * its place in the input list between calls, so one ReplayPlayback goes through its replay once.
 */
#include "platform/replay/ReplayPlayback.h"

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneLoader.h"
#include "platform/services/Store.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

// A level file outside the levels directory is recorded by its absolute path, which is used as it
// is.
std::string Resolve(const std::string& file, const std::string& levelsDir) {
  fs::path p(file);
  return p.is_absolute() ? p.string() : (fs::path(levelsDir) / p).string();
}
}  // namespace

std::string OpenReplay(const std::string& path, bool force, const std::string& levelsDir,
                       Replay& out, std::string& warning) {
  if (std::string error = ReadReplayFile(path, out); !error.empty()) return error;
  std::string differs = ReplayPlayback(out).Differs(levelsDir);
  if (differs.empty()) return {};
  // The force flag overrides only a difference: a replay that cannot be read or decoded has been
  // refused above either way.
  if (!force) return path + ": " + differs + " (--force-replay plays it anyway)";
  warning = path + ": " + differs + "; playing it anyway, it may diverge";
  return {};
}

std::string ReplayPlayback::Differs(const std::string& levelsDir) const {
  if (replay_.version != BuildVersion())
    return "it was recorded by version " + detail::OneLine(replay_.version) + ", this is version " +
           BuildVersion();
  for (const ReplayFile& f : replay_.files) {
    std::string bytes, error;
    if (!SceneLoader::ReadFile(Resolve(f.path, levelsDir), bytes, error))
      return "its level file " + detail::OneLine(f.path) + " is missing";
    if (FileHash(bytes) != f.hash)
      return "its level file " + detail::OneLine(f.path) + " has changed since it was recorded";
  }
  return {};
}

void ReplayPlayback::RestoreStore(Engine& engine) const {
  for (const auto& [key, value] : replay_.start.store) engine.GetStore().SetInt(key, value);
}

std::string ReplayPlayback::Begin(Engine& engine) const {
  engine.GetRandom().SetSeed(replay_.seed);
  engine.GetInput().SetScreenSize(replay_.screenWidth, replay_.screenHeight);
  engine.LoadSceneList();  // a scene outside the list is loaded by its path
  return engine.LoadSceneFrom(replay_.start, replay_.sceneIndex,
                              Resolve(replay_.scenePath, engine.Options().levelsDir));
}

void ReplayPlayback::Queue(Engine& engine, uint32_t frame) {
  Input& input = engine.GetInput();
  // Takes the inputs up to and including this frame, so those of a skipped frame are queued late
  // instead of blocking the rest. This relies on the list being in frame order.
  for (; next_ < replay_.inputs.size() && replay_.inputs[next_].frame <= frame; ++next_) {
    const ReplayInput& in = replay_.inputs[next_];
    if (in.kind == ReplayInput::kDown) input.QueueDown(in.position);
    if (in.kind == ReplayInput::kMove) input.QueueMove(in.position);
    if (in.kind == ReplayInput::kUp) input.QueueUp();
    if (in.kind == ReplayInput::kKey) input.QueueKey(in.key);
  }
}

}  // namespace engine
