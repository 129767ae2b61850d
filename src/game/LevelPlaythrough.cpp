#include "game/LevelPlaythrough.h"

#include "boosts/BoostHandler.h"
#include "enemies/EnemyController.h"
#include "game/GameSession.h"
#include "platform/ui/PlayArea.h"
#include "player/CrossLine.h"

namespace game {

namespace {
constexpr float kDt = 1.f / 60.f;
// The headless runner's screen, of which the game sees the play area.
constexpr int kScreenWidth = 1080, kScreenHeight = 1920;
}  // namespace

PlaythroughResult PlayLevel(engine::EngineOptions options, int level, uint64_t seed,
                            LevelPlayer player, const BotLimits& human, double maxSeconds) {
  PlaythroughResult result;
  options.seed = seed;
  options.storePath = ":memory:";
  options.echoLog = false;
  GameSession session(options, nullptr);
  engine::Engine& e = session.GetEngine();
  const engine::PixelRect area = engine::PlayAreaOf(kScreenWidth, kScreenHeight);
  e.GetInput().SetScreenSize(area.width, area.height);
  if (player == LevelPlayer::kBot) InstallAutoPlayer(e);
  if (player == LevelPlayer::kHuman) {
    BotLimits limits = human;
    limits.seed = seed;
    InstallAutoPlayer(e, limits);
  }
  result.error = e.LoadSceneList();
  if (result.error.empty()) result.error = e.LoadScene(level);
  if (!result.error.empty()) return result;
  engine::Scene& scene = *e.ActiveScene();
  result.mode = scene.FindObjectOfType<BoostHandler>() ? "stickman" : "cubes";
  const auto* counter = scene.FindObjectOfType<EnemyController>();
  const auto* line = scene.FindObjectOfType<CrossLine>();
  const auto frames = static_cast<int64_t>(maxSeconds / kDt);
  for (int64_t f = 0; f < frames; ++f) {
    // The tap-only player taps in the third frame, as a player who has just seen the level
    // does, and lets go in the next.
    if (player == LevelPlayer::kTapOnly && f == 2)
      e.GetInput().QueueDown(
          {static_cast<float>(area.width) * 0.5f, static_cast<float>(area.height) * 0.2f});
    if (player == LevelPlayer::kTapOnly && f == 3) e.GetInput().QueueUp();
    e.Frame(kDt);
    result.seconds = e.Time();
    result.won = counter && counter->enemiesCount <= 0;
    result.lost = line && line->levelFailed;
    if (result.won || result.lost) break;
  }
  return result;
}

}  // namespace game
