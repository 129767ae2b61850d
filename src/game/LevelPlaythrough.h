#pragma once
// One level played from a fresh game, headless at 1/60 s on the runner's default screen, until
// it is won, lost or out of time, by one of three players: the bot at its best, the bot at a
// person's pace, or a player who taps to start and then does nothing. The level sweep plays
// thousands of these; each is what `ricochet --headless --autoplay --scene N --seed S` plays.

#include <cstdint>
#include <string>

#include "game/AutoPlayer.h"
#include "platform/core/Engine.h"

namespace game {

enum class LevelPlayer { kBot, kHuman, kTapOnly };

struct PlaythroughResult {
  std::string error;  ///< the scene could not be loaded; nothing was played
  std::string mode;   ///< "stickman" or "cubes"
  bool won = false;
  bool lost = false;   ///< neither: the time ran out
  double seconds = 0;  ///< game time of the outcome (or of the end of the run)
};

/// Plays scene `level` of the scene list of `options` (its seed replaced by `seed`). The human
/// player is the bot with `human`'s limits, its misjudgments drawn from `seed` too.
PlaythroughResult PlayLevel(engine::EngineOptions options, int level, uint64_t seed,
                            LevelPlayer player, const BotLimits& human, double maxSeconds);

}  // namespace game
