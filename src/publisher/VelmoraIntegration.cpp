/*
 * Turns each level report into a call name with a list of arguments and passes it to Record, which
 * writes it to the engine's trace and, when the log is open, as one JSON object on a line of its
 * own. The constructor opens the log and puts the object in the static pointer, where the
 * destructor clears it. The engine is held by reference and must outlive this object.
 */
#include "publisher/VelmoraIntegration.h"

#include <filesystem>

#include "platform/core/Engine.h"

namespace game {

VelmoraIntegration* VelmoraIntegration::instance = nullptr;

namespace {
const char* ResultName(LevelFinishedResult r) {
  switch (r) {
    case LevelFinishedResult::win:
      return "win";
    case LevelFinishedResult::lose:
      return "lose";
    case LevelFinishedResult::manual_restart:
      return "manual_restart";
  }
  // Reached by a value that is none of the enumerators, such as one cast from an integer.
  return "unknown";
}
}  // namespace

VelmoraIntegration::VelmoraIntegration(engine::Engine& engine, std::string logPath)
    : engine_(engine), logPath_(std::move(logPath)) {
  if (!logPath_.empty()) {
    std::error_code ec;
    // The error_code overload does not throw when the folder cannot be made; the open that follows
    // shows whether the log can be used.
    std::filesystem::create_directories(std::filesystem::path(logPath_).parent_path(), ec);
    log_.open(logPath_, std::ios::app);
    if (!log_)
      engine_.GetLog().Line("publisher: cannot append to " + logPath_ +
                            "; calls go to the trace only");
  }
  instance = this;
}

VelmoraIntegration::~VelmoraIntegration() {
  // A later integration may have taken the pointer over, and must not lose it when this one goes.
  if (instance == this) instance = nullptr;
}

void VelmoraIntegration::Record(const std::string& call,
                                const std::vector<engine::TraceValue>& args) {
  // An attempt watched again tells the publisher nothing it has not heard.
  if (engine_.WatchingAttempt()) return;
  engine_.GetTrace().Publisher(call, args);
  // Without a log the call has still reached the trace above.
  if (!log_.is_open()) return;
  std::string line = "{\"t\":";
  engine::Trace::WriteTime(line, engine_.Time());
  line += ",\"call\":";
  engine::Trace::WriteString(line, call);
  line += ",\"args\":[";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += ',';
    engine::Trace::WriteValue(line, args[i]);
  }
  line += "]}\n";
  log_ << line;
  log_.flush();  // a killed game keeps every call it made
}

void VelmoraIntegration::RaiseLevelStartEvent(const std::string& level_id, bool measureFPS,
                                              const std::string& skin,
                                              const std::string& gameType) {
  Record("RaiseLevelStartEvent", {level_id, measureFPS, skin, gameType});
}

void VelmoraIntegration::RaiseLevelFinishedEvent(const std::string& level_id,
                                                 LevelFinishedResult result,
                                                 const std::string& reason,
                                                 const std::string& enemy,
                                                 const std::string& gameType) {
  Record("RaiseLevelFinishedEvent",
         {level_id, std::string(ResultName(result)), reason, enemy, gameType});
}

}  // namespace game
