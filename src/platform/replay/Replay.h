#pragma once
// A replay: what decides one level attempt (the build, the level files, the seed, the state the
// attempt started from, and the pointer and key input of each frame), and its file format (see
// docs/replays.md). The same replay played by the same build on the same files gives the same
// game, frame for frame.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneStart.h"

namespace engine {

/// One input change, as the window or a script queued it before a frame.
struct ReplayInput {
  enum Kind : uint8_t { kDown, kMove, kUp, kKey };
  uint32_t frame = 0;  ///< frames since the attempt began (0: its first frame)
  Kind kind = kMove;
  Vec2 position;  ///< kDown, kMove: play-area pixels, origin bottom-left
  int key = 0;    ///< kKey: the key code (0..255)
  bool operator==(const ReplayInput&) const = default;
};

/// A file the scene was built from, by its path relative to the levels directory.
struct ReplayFile {
  std::string path;
  uint64_t hash = 0;  ///< FileHash of its bytes
  bool operator==(const ReplayFile&) const = default;
};

struct Replay {
  std::string version;  ///< the build that recorded it (BuildVersion())
  uint64_t seed = 1;
  bool dev = false;       ///< the developer keys were on
  int sceneIndex = -1;    ///< in the scene list; -1 for a file outside it
  std::string scenePath;  ///< relative to the levels directory
  std::vector<ReplayFile> files;
  double dt = 1.0 / 60.0;
  int screenWidth = 1080, screenHeight = 1920;  ///< the play area, pixels
  SceneStart start;     ///< the engine's state, and the store, as the scene began to build
  uint32_t frames = 0;  ///< how many frames the attempt lasted
  std::vector<ReplayInput> inputs;  ///< in frame order
  bool operator==(const Replay&) const = default;
};

/// The format version this build writes and reads.
constexpr uint32_t kReplayFormat = 1;
/// A replay file is at most this large (a day of constant dragging fits easily).
constexpr size_t kMaxReplayBytes = 4u << 20;

/// The version of this build, as replays name it.
const char* BuildVersion();

/// FNV-1a (64 bits) of the bytes.
uint64_t FileHash(const std::string& bytes);

/// The replay's bytes.
std::string EncodeReplay(const Replay& replay);
/// Reads a replay from its bytes. Returns "" or one line saying why it is refused (empty, not
/// a replay, another format version, cut short, damaged, too large).
std::string DecodeReplay(const std::string& bytes, Replay& out);

/// Reads and decodes a replay file; an error line begins with the path.
std::string ReadReplayFile(const std::string& path, Replay& out);
/// Writes the replay to `path` (whole or not at all). Returns "" or an error line.
std::string WriteReplayFile(const std::string& path, const Replay& replay);

}  // namespace engine
