#pragma once
// The level sweep's verdict: per level, how many seeds each player won and in what game time,
// printed as a Markdown table, and whether every level meets the bar that says it rewards skill:
// the bot wins it on all but one seed in twenty (with fewer than twenty seeds, on every seed) and
// a player who only taps to start never does. Beside it, the difficulty curve: the human-paced
// player's wins should fall along the list.

#include <map>
#include <string>
#include <vector>

#include "game/LevelPlaythrough.h"

namespace game {

class SweepReport {
 public:
  explicit SweepReport(int seeds) : seeds_(seeds) {}

  /// One run's outcome: a win counts with its time, anything else as not won.
  void Add(int level, LevelPlayer player, const PlaythroughResult& run);

  /// The bot's losses a level may have over the seeds: one in twenty, rounded down.
  int BotLossesAllowed() const { return seeds_ / 20; }
  /// The levels that miss the bar, in order.
  std::vector<int> Misses() const;
  /// Levels whose human-paced wins are above those of the level before them.
  std::vector<int> OutOfCurve() const;

  /// The table, one row per level: its mode, each player's wins of the seeds and the median and
  /// slowest win times of the bot and the human-paced player.
  std::string Table() const;
  /// The bar's and the curve's lines, naming what misses.
  std::string Verdict() const;

 private:
  struct Tally {
    int won = 0;
    std::vector<double> times;
  };
  struct Row {
    std::string mode;
    std::map<LevelPlayer, Tally> players;
  };
  int Wins(int level, LevelPlayer player) const;
  int seeds_;
  std::map<int, Row> rows_;
};

}  // namespace game
