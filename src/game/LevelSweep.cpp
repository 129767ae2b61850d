/*
 * Plays each chosen level with each player over each seed in child processes, and turns the
 * outcomes into a table, verdicts, an optional CSV file and an exit code. The runs are laid out in
 * one vector before the first is played. A child plays the run at its index and hands back one
 * line of text from Encode, which the parent reads with Decode. The index alone ties a text to its
 * run, so both vectors must keep the same order.
 */
#include "game/LevelSweep.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/GameSession.h"
#include "game/LevelPlaythrough.h"
#include "game/SweepReport.h"
#include "platform/app/ProcessPool.h"

namespace game {

namespace {

// The wall time the sweep of twelve levels over 20 seeds should take at most.
constexpr double kGoalSeconds = 60;

// The benchmark line spells out "3 players" and Name has a case for each, so a new player needs a
// change in both.
constexpr LevelPlayer kPlayers[] = {LevelPlayer::kBot, LevelPlayer::kTapOnly, LevelPlayer::kHuman};

const char* Name(LevelPlayer p) {
  switch (p) {
    case LevelPlayer::kBot:
      return "bot";
    case LevelPlayer::kTapOnly:
      return "tap-only";
    case LevelPlayer::kHuman:
      return "human-paced";
  }
  return "";
}

struct Run {
  int level;
  LevelPlayer player;
  int seed;
};

// A run's outcome as one line that crosses the process boundary: "mode won seconds", or
// "error TEXT".
std::string Encode(const PlaythroughResult& r) {
  // Decode reads the mode with >>, so it must be a single word; an error text may hold spaces,
  // since it is taken whole after its prefix.
  if (!r.error.empty()) return "error " + r.error;
  char line[64];
  std::snprintf(line, sizeof line, "%s %d %.6f", r.mode.c_str(), r.won ? 1 : 0, r.seconds);
  return line;
}

PlaythroughResult Decode(const std::string& text) {
  PlaythroughResult r;
  std::istringstream in(text);
  int won = 0;
  // Empty text fails the extraction and becomes an error, while "m 1 35.250000" gives mode m, a
  // win and 35.25 s.
  if (text.rfind("error ", 0) == 0)
    r.error = text.substr(6);
  else if (!(in >> r.mode >> won >> r.seconds))
    r.error = "the run's process ended without an outcome";
  r.won = won != 0;
  return r;
}

// Every level of the list after the entry scene.
std::vector<int> AllLevels(const engine::EngineOptions& options, std::string& error) {
  engine::EngineOptions o = options;
  o.storePath = ":memory:";
  GameSession session(o, nullptr);
  error = session.GetEngine().LoadSceneList();
  std::vector<int> levels;
  for (int i = 1; i < static_cast<int>(session.GetEngine().Scenes().size()); ++i)
    levels.push_back(i);
  return levels;
}

}  // namespace

int RunLevelSweep(const engine::EngineOptions& options, const SweepOptions& sweep) {
  const auto started = std::chrono::steady_clock::now();
  std::string error;
  std::vector<int> levels = sweep.levels.empty() ? AllLevels(options, error) : sweep.levels;
  if (!error.empty()) {
    std::fprintf(stderr, "ricochet: %s\n", error.c_str());
    return 1;
  }
  // Two levels over 20 seeds give 2 x 3 x 20 = 120 runs, and run 20 is the first level's tap-only
  // player with seed 1.
  std::vector<Run> runs;
  for (int level : levels)
    for (LevelPlayer player : kPlayers)
      for (int seed = 1; seed <= sweep.seeds; ++seed) runs.push_back({level, player, seed});
  const std::vector<std::string> texts =
      engine::RunInChildProcesses(runs.size(), sweep.jobs, [&](size_t i) {
        const Run& r = runs[i];
        return Encode(PlayLevel(options, r.level, static_cast<uint64_t>(r.seed), r.player,
                                sweep.human, sweep.maxSeconds));
      });

  SweepReport report(sweep.seeds);
  std::ofstream csv;
  if (!sweep.csvPath.empty()) {
    csv.open(sweep.csvPath);
    if (!csv) {
      std::fprintf(stderr, "ricochet: cannot write %s\n", sweep.csvPath.c_str());
      return 1;
    }
    csv << "level,mode,player,seed,won,seconds\n";
  }
  double gameSeconds = 0;
  int failed = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    const PlaythroughResult result = Decode(texts[i]);
    // A failed run stays out of the report, and the rest are still read. Wins are measured against
    // the number of seeds, so it weighs like a loss.
    if (!result.error.empty()) {
      std::fprintf(stderr, "ricochet: level %d, seed %d: %s\n", runs[i].level, runs[i].seed,
                   result.error.c_str());
      ++failed;
      continue;
    }
    report.Add(runs[i].level, runs[i].player, result);
    gameSeconds += result.seconds;
    if (csv.is_open())
      csv << runs[i].level << ',' << result.mode << ',' << Name(runs[i].player) << ','
          << runs[i].seed << ',' << (result.won ? 1 : 0) << ',' << result.seconds << '\n';
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const int jobs = sweep.jobs > 0 ? sweep.jobs : engine::CoresOnline();
  std::printf("%s\n%s", report.Table().c_str(), report.Verdict().c_str());
  std::printf(
      "benchmark: %zu levels x %d seeds x 3 players = %zu runs, %.0f s of game time in %.1f s "
      "on %d processes (goal for 12 levels x 20 seeds: under %.0f s%s)\n",
      levels.size(), sweep.seeds, runs.size(), gameSeconds, wall, jobs, kGoalSeconds,
      // The goal is for the whole sweep; a smaller or larger one is only measured. Missing it
      // is reported, not failed: the time depends on the machine and its load.
      levels.size() == 12 && sweep.seeds == 20 ? (wall < kGoalSeconds ? ": met" : ": missed") : "");
  // The failures are tested too because a level whose runs all failed has no row in the report and
  // so is not among its misses. The curve has no say in the exit code.
  return failed == 0 && report.Misses().empty() ? 0 : 1;
}

}  // namespace game
