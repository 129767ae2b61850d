#pragma once
// The game's side of the publisher's integration layer: the level-start and level-end reports.
// This build records every call, to the trace and to a JSON-lines file in the user's data
// directory; it sends nothing anywhere.

#include <fstream>
#include <string>
#include <vector>

#include "platform/services/Trace.h"

namespace engine {
class Engine;
}

namespace game {

/// Result of a finished level, as the publisher's reports name it.
enum class LevelFinishedResult { win = 0, lose = 1, manual_restart = 2 };

class VelmoraIntegration {
 public:
  /// The integration of the running game; set by whoever creates it, cleared when it goes.
  static VelmoraIntegration* instance;

  /// Records into `engine`'s trace and appends to `logPath` (no file when empty).
  VelmoraIntegration(engine::Engine& engine, std::string logPath);
  ~VelmoraIntegration();
  VelmoraIntegration(const VelmoraIntegration&) = delete;
  VelmoraIntegration& operator=(const VelmoraIntegration&) = delete;

  void RaiseLevelStartEvent(const std::string& level_id, bool measureFPS, const std::string& skin,
                            const std::string& gameType);
  void RaiseLevelFinishedEvent(const std::string& level_id, LevelFinishedResult result,
                               const std::string& reason, const std::string& enemy,
                               const std::string& gameType);
  const std::string& LogPath() const { return logPath_; }

 private:
  void Record(const std::string& call, const std::vector<engine::TraceValue>& args);
  engine::Engine& engine_;
  std::string logPath_;
  std::ofstream log_;
};

}  // namespace game
