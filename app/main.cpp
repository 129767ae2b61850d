// The `ricochet` executable: the game in a window, or the headless runner with --headless.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowedGame.h"
#include "game/AutoPlayer.h"
#include "game/DevShortcuts.h"
#include "game/GameSession.h"
#include "game/LevelSweep.h"
#include "game/LevelValidator.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/RunOptions.h"
#include "platform/core/Engine.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/replay/ReplayShelf.h"
#include "platform/services/Store.h"

namespace {

engine::EngineOptions EngineOptionsFor(const engine::RunOptions& run) {
  engine::EngineOptions o;
  o.levelsDir = run.levelsDir.empty() ? RICOCHET_LEVELS_DIR : run.levelsDir;
  if (!run.sceneList.empty()) o.sceneList = run.sceneList;
  o.seed = run.seed;
  // Headless runs keep nothing unless a store file is named.
  // A replay plays on the store it recorded, in memory: the player's own is not touched.
  o.storePath = !run.replayPath.empty() || (run.storePath.empty() && (run.headless || run.validate))
                    ? ":memory:"
                    : run.storePath;
  // A window creates a new store once its first picture is on screen.
  o.deferStoreCreation = !run.headless;
  return o;
}

// One line per problem, then a summary line, on standard output; exit 1 when there is any.
int RunValidate(engine::Engine& engine, const engine::RunOptions& run) {
  std::vector<std::string> files = run.validateFiles;
  if (files.empty()) {
    std::string error = engine.LoadSceneList();
    if (!error.empty()) {
      std::printf("%s\n", error.c_str());
      return 1;
    }
    for (const engine::SceneInfo& s : engine.Scenes()) files.push_back(s.path);
  }
  game::LevelValidator validator(engine);
  size_t checked = 0;
  const std::vector<std::string> problems = validator.ValidateEach(files, checked);
  for (const std::string& line : problems) std::printf("%s\n", line.c_str());
  // The summary follows the problems on the same stream, so a pipe or a file keeps them in order.
  std::printf("ricochet: %zu file(s) checked, %zu problem(s)\n", checked, problems.size());
  return problems.empty() ? 0 : 1;
}

// The bot's limits from the command line: at a person's pace with --human or any one limit given,
// the limits not given taken from that pace; at its best otherwise.
game::BotLimits BotLimitsFor(const engine::RunOptions& run) {
  const bool paced = run.human || run.reaction || run.thumbSpeed || run.aimError;
  if (!paced && !run.sweepSeeds) return {};
  game::BotLimits limits = game::kHumanPace;
  limits.reaction = run.reaction.value_or(limits.reaction);
  limits.thumbSpeed = run.thumbSpeed.value_or(limits.thumbSpeed);
  limits.aimError = run.aimError.value_or(limits.aimError);
  limits.seed = run.seed;
  return limits;
}

// Every attempt's replay: the last ones beside a persistent store, and the --record file.
class ReplayKeeper {
 public:
  ReplayKeeper(engine::Engine& engine, const engine::RunOptions& run)
      : shelf_((std::filesystem::path(engine.DataDirectory()) / "replays").string()),
        recorder_(engine, run.dt, run.dev, [this, &engine, &run](const engine::Replay& r) {
          std::string error;
          if (!run.recordPath.empty()) error = engine::WriteReplayFile(run.recordPath, r);
          // An attempt over within its first frame (the entry scene, which only picks the
          // level) shows nothing, and would push a real one off the shelf.
          if (error.empty() && r.frames > 1 && engine.GetStore().IsPersistent())
            error = shelf_.Put(r);
          if (!error.empty()) std::fprintf(stderr, "ricochet: %s\n", error.c_str());
        }) {}
  void Finish() { recorder_.Finish(); }

 private:
  engine::ReplayShelf shelf_;
  engine::ReplayRecorder recorder_;
};

}  // namespace

int main(int argc, char** argv) {
  engine::RunOptions run;
  std::string error = engine::ParseRunOptions(std::vector<std::string>(argv + 1, argv + argc), run);
  if (!error.empty()) {
    std::fprintf(stderr, "ricochet: %s\n\n%s", error.c_str(), engine::RunUsage());
    return 2;
  }
  if (run.help) {
    std::fputs(engine::RunUsage(), stdout);
    return 0;
  }
  if (run.sweepSeeds) {
    game::SweepOptions sweep;
    sweep.seeds = *run.sweepSeeds;
    sweep.levels = run.sweepLevels;
    sweep.jobs = run.jobs;
    sweep.human = BotLimitsFor(run);
    sweep.csvPath = run.sweepCsv;
    engine::EngineOptions options = EngineOptionsFor(run);
    options.storePath = ":memory:";
    return game::RunLevelSweep(options, sweep);
  }
  game::GameSession session(EngineOptionsFor(run));
  if (run.validate) return RunValidate(session.GetEngine(), run);
  // A replay plays with the developer keys when it was recorded with them (the runner reports
  // a file it cannot read).
  engine::Replay replay;
  if (!run.replayPath.empty() && engine::ReadReplayFile(run.replayPath, replay).empty())
    run.dev = replay.dev;
  if (run.dev) game::InstallDevShortcuts(session.GetEngine());
  if (run.autoplay) game::InstallAutoPlayer(session.GetEngine(), BotLimitsFor(run));
  if (!run.replayPath.empty())
    return run.headless ? engine::HeadlessRunner(session.GetEngine(), run).Run()
                        : WindowedGame::Run(session.GetEngine(), run);
  ReplayKeeper keeper(session.GetEngine(), run);
  int code = run.headless ? engine::HeadlessRunner(session.GetEngine(), run).Run()
                          : WindowedGame::Run(session.GetEngine(), run);
  keeper.Finish();
  return code;
}
