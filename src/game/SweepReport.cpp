/*
 * Tallies the wins and win times of each player on each level and derives a table and two verdicts
 * from them. Add fills the rows, and the other methods compute their answers afresh from these at
 * each call, so they are meant for when all runs are in. Wins are compared with the number of
 * seeds given at construction, not with the number of runs added, so a run that was left out
 * counts against the level.
 */
#include "game/SweepReport.h"

#include <algorithm>
#include <cstdio>

namespace game {

namespace {

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

// "median / slowest" of the win times, or a dash without a win.
std::string Times(std::vector<double> times) {
  // The list is taken by value because sorting reorders it. Times of 10, 20, 30 and 40 have the
  // median (20 + 30) / 2 = 25, and the last one is the slowest.
  if (times.empty()) return "-";
  std::sort(times.begin(), times.end());
  const size_t n = times.size();
  const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  return Seconds(median) + " / " + Seconds(times.back());
}

std::string List(const std::vector<int>& levels) {
  std::string text;
  for (int l : levels) text += (text.empty() ? "" : ", ") + std::to_string(l);
  return text;
}

}  // namespace

void SweepReport::Add(int level, LevelPlayer player, const PlaythroughResult& run) {
  // The row is made even for a lost run, so that a level without a single win still appears in the
  // table and among the misses.
  Row& row = rows_[level];
  if (!run.mode.empty()) row.mode = run.mode;
  Tally& tally = row.players[player];
  if (!run.won) return;
  ++tally.won;
  tally.times.push_back(run.seconds);
}

// Looks up with find because operator[] would add empty entries and cannot be used on a const map.
int SweepReport::Wins(int level, LevelPlayer player) const {
  auto row = rows_.find(level);
  if (row == rows_.end()) return 0;
  auto tally = row->second.players.find(player);
  return tally == row->second.players.end() ? 0 : tally->second.won;
}

// With 20 seeds the bot needs 20 - 1 = 19 wins, with 19 seeds all 19, and with 40 seeds 38. A
// single tap-only win is a miss.
std::vector<int> SweepReport::Misses() const {
  std::vector<int> misses;
  for (const auto& [level, row] : rows_)
    if (Wins(level, LevelPlayer::kBot) < seeds_ - BotLossesAllowed() ||
        Wins(level, LevelPlayer::kTapOnly) > 0)
      misses.push_back(level);
  return misses;
}

std::vector<int> SweepReport::OutOfCurve() const {
  std::vector<int> out;
  // Starting from the number of seeds keeps the first level off the list, as it cannot win more
  // than that with one run per seed.
  int before = seeds_;
  for (const auto& [level, row] : rows_) {
    const int wins = Wins(level, LevelPlayer::kHuman);
    if (wins > before) out.push_back(level);
    // The comparison is with the level directly before, even if that one was itself out of order:
    // wins of 18, 12, 15 and 14 name only the third level.
    before = wins;
  }
  return out;
}

std::string SweepReport::Table() const {
  const std::string of = " of " + std::to_string(seeds_);
  std::string t =
      "| level | mode | bot wins | tap-only wins | human-paced wins | bot's win (median / "
      "slowest) | human-paced win (median / slowest) |\n"
      "| --- | --- | --- | --- | --- | --- | --- |\n";
  for (const auto& entry : rows_) {
    // A named reference, not a structured binding: clang 14 (the web build) cannot capture one.
    const int level = entry.first;
    const auto& row = entry.second;
    // A player without a tally gets the same dash as one without a win.
    auto times = [&](LevelPlayer p) {
      auto it = row.players.find(p);
      return it == row.players.end() ? std::string("-") : Times(it->second.times);
    };
    t += "| " + std::to_string(level) + " | " + row.mode + " | " +
         std::to_string(Wins(level, LevelPlayer::kBot)) + of + " | " +
         std::to_string(Wins(level, LevelPlayer::kTapOnly)) + of + " | " +
         std::to_string(Wins(level, LevelPlayer::kHuman)) + of + " | " + times(LevelPlayer::kBot) +
         " | " + times(LevelPlayer::kHuman) + " |\n";
  }
  return t;
}

std::string SweepReport::Verdict() const {
  const std::vector<int> misses = Misses(), curve = OutOfCurve();
  std::string v = "bar (the bot wins at least " + std::to_string(seeds_ - BotLossesAllowed()) +
                  " of " + std::to_string(seeds_) + ", tap-only none): ";
  v += misses.empty() ? "every level meets it\n" : "missed by level " + List(misses) + "\n";
  v += "curve (human-paced wins fall along the list): ";
  v += curve.empty() ? "in order\n" : "above the level before: level " + List(curve) + "\n";
  return v;
}

}  // namespace game
