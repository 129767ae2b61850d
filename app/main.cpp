// The `ricochet` executable: the windowed game, or the headless runner with --headless.

#include <cstdio>
#include <string>
#include <vector>

#include "game/GameSession.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/RunOptions.h"

namespace {

engine::EngineOptions EngineOptionsFor(const engine::RunOptions& run) {
  engine::EngineOptions o;
  o.levelsDir = run.levelsDir.empty() ? RICOCHET_LEVELS_DIR : run.levelsDir;
  if (!run.sceneList.empty()) o.sceneList = run.sceneList;
  o.seed = run.seed;
  // Headless runs keep nothing unless a store file is named.
  o.storePath = run.storePath.empty() && run.headless ? ":memory:" : run.storePath;
  return o;
}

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
  game::GameSession session(EngineOptionsFor(run));
  if (run.headless) return engine::HeadlessRunner(session.GetEngine(), run).Run();
  std::fprintf(stderr,
               "ricochet: the window is not built yet; run the game with --headless "
               "(see --help)\n");
  return 1;
}
