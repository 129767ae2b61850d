#include "game/GameSession.h"

#include <filesystem>

#include "flow/LevelOrder.h"
#include "game/GameComponents.h"
#include "hud/SoundSetting.h"

namespace game {

namespace {
engine::EngineOptions WithLevelOrder(engine::EngineOptions options) {
  // Replaces any scene-list check the caller put in the options.
  options.checkSceneList = LevelOrder::CheckSceneList;
  return options;
}
}  // namespace

GameSession::GameSession(engine::EngineOptions options, const std::string* publisherLog)
    : engine_(std::make_unique<engine::Engine>(WithLevelOrder(std::move(options)))) {
  RegisterGameComponents(engine_->Registry());
  std::string log;
  if (publisherLog)
    log = *publisherLog;
  else if (std::string dir = engine_->DataDirectory(); !dir.empty())
    log = (std::filesystem::path(dir) / "publisher.jsonl").string();
  publisher_ = std::make_unique<VelmoraIntegration>(*engine_, log);
  // The sound switch holds from the first frame of the first scene on.
  ApplyStoredSound(*engine_);
}

// Left to themselves the members would go in reverse order of declaration, publisher_ first, hence
// the explicit resets.
GameSession::~GameSession() {
  // The scene goes before the publisher: components may report while they are destroyed.
  engine_.reset();
  publisher_.reset();
}

}  // namespace game
