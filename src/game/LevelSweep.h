#pragma once
// `ricochet --sweep N`: every level of the scene list (or those asked for) played over seeds 1 to
// N by the bot, the human-paced bot and a tap-only player, each run in a process of its own on
// all cores; then the table of wins and win times, the bar's and the curve's verdicts and a
// benchmark line with the sweep's wall time.

#include <string>
#include <vector>

#include "game/AutoPlayer.h"
#include "platform/core/Engine.h"

namespace game {

struct SweepOptions {
  int seeds = 20;           ///< seeds 1 to `seeds`
  std::vector<int> levels;  ///< scene-list indices; empty: every level of the list
  int jobs = 0;             ///< processes at a time; 0: one per core
  BotLimits human = kHumanPace;
  double maxSeconds = 240;  ///< a run that has no outcome by then counts as not won
  std::string csvPath;      ///< also every run as a CSV line (level,mode,player,seed,won,seconds)
};

/// Runs the sweep and prints its report on standard output. Returns 0 when every level meets
/// the bar, 1 when one misses it or a run fails (its error on stderr).
int RunLevelSweep(const engine::EngineOptions& options, const SweepOptions& sweep);

}  // namespace game
