#pragma once
// A running game: the engine with the game's components registered and the publisher
// integration in place. The executables and the tests start the game through this.

#include <memory>

#include "platform/core/Engine.h"
#include "publisher/VelmoraIntegration.h"

namespace game {

class GameSession {
 public:
  /// `publisherLog`: the publisher's JSON-lines file; by default "publisher.jsonl" in the
  /// engine's data directory (none for an in-memory store).
  explicit GameSession(engine::EngineOptions options, const std::string* publisherLog = nullptr);
  ~GameSession();

  engine::Engine& GetEngine() { return *engine_; }
  VelmoraIntegration& Publisher() { return *publisher_; }

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<VelmoraIntegration> publisher_;
};

}  // namespace game
