/*
 * Prints measurements to standard output and contains no expectations, so the results are meant to
 * be read. One test sends a ball past the side of the player over a grid of angles, speeds and
 * offsets; the other plays the same level at several frame steps, first with the bot and then with
 * a single tap. Each combination builds a new TestGame, so no state carries over between rows.
 */
#include <gtest/gtest.h>
#include "flow/GameEvents.h"
#include "platform/core/Engine.h"
#include "player/BallStickman.h"
#include "player/PlayerMovement.h"
#include "support/TestEngine.h"
using testing_support::TestGame;
TEST(Scratch, EdgeHits) {
  for (float dx : {-0.6f, -0.3f, 0.3f, 0.6f})
  for (float speed : {10.f, 20.f})
  for (float off : {1.1f, 1.15f, 1.2f, 1.22f, 1.25f, 1.3f}) {
    TestGame g(RICOCHET_LEVELS_DIR);
    engine::Scene& s = g.Load("sandbox_stickman.json");
    g.Run(2, 1.f/60);
    s.Find("Enemies")->SetActive(false);
    auto* ball = s.Find("Ball")->GetComponent<game::BallStickman>();
    engine::Entity* player = s.FindObjectOfType<game::PlayerMovement>()->GetEntity().Parent() ? nullptr : &s.FindObjectOfType<game::PlayerMovement>()->GetEntity();
    player->SetPosition({-off, 0, -6.5f});
    ball->direction = engine::Vec3{dx, 0, -1}.Normalized();
    // Places the ball so that its straight path crosses x = 0 at z = -5.3 whatever the angle. For
    // dx = 0.6 it starts at x = -3.18 and drifts 3.18 sideways on the way, so `off` alone sets the
    // miss distance.
    ball->GetEntity().SetPosition({-ball->direction.x / ball->direction.z * (-5.3f), 0.3f, 0});
    ball->startSpeed = speed;
    game::GameEvents::gameEvents->GameStart();
    int lost = 0; engine::EntityRef ref = ball->GetEntity().Ref();
    // Stops when the ball is gone or has turned back towards positive z, within two seconds at
    // most. The reference is checked first because `ball` must not be read after its entity is
    // destroyed.
    for (int i = 0; i < 120; ++i) { g.Run(1, 1.f/60); if (!ref.Get()) { lost = 1; break; } if (ball->direction.z > 0) break; }
    std::printf("dx %.1f speed %4.0f off %.2f -> dir %.2f %.2f lost %d\n", dx, speed, off, lost ? 0 : ball->direction.x, lost ? 0 : ball->direction.z, lost);
  }
}

#include "game/AutoPlayer.h"
#include "enemies/EnemyController.h"
// Returns the time as text, or "-" if the event was never raised.
static std::string FirstTime(const TestGame& g, const std::string& event) {
  for (const std::string& l : g.TraceLines("raise"))
    if (l.find("\"event\":\"" + event + "\"") != std::string::npos) return l.substr(5, l.find(',') - 5);
  return "-";
}
TEST(Scratch, Eval) {
  for (float dt : {1.f/60, 1.f/50, 1.f/72, 1.f/30, 1.f/45, 1.f/90, 1.f/120, 1.f/40}) {
    TestGame g(RICOCHET_LEVELS_DIR);
    engine::Scene& s = g.Load("sandbox_stickman.json");
    game::InstallAutoPlayer(g.E());
    // The frame count scales with the step, so each run covers about 90 s of game time.
    g.Run(int(90 / dt), dt);
    std::printf("bot dt=%.4f success %s failed %s left %d lost %zu\n", dt, FirstTime(g, "onLevelSuccess").c_str(), FirstTime(g, "onLevelFailed").c_str(), s.Find("Enemies") ? s.Find("Enemies")->GetComponent<game::EnemyController>()->enemiesCount : -9, [&]{ size_t n=0; for (auto& l : g.TraceLines("raise")) n += l.find("onDeleteBall") != std::string::npos; return n; }());
  }
  for (float dt : {1.f/60, 1.f/30}) {
    TestGame g(RICOCHET_LEVELS_DIR);
    engine::Scene& s = g.Load("sandbox_stickman.json");
    g.Run(2, dt);
    g.E().GetInput().QueueDown({540, 600});
    g.Run(1, dt);
    g.E().GetInput().QueueUp();
    g.Run(int(90 / dt), dt);
    std::printf("idle dt=%.4f success %s failed %s left %d\n", dt, FirstTime(g, "onLevelSuccess").c_str(), FirstTime(g, "onLevelFailed").c_str(), s.Find("Enemies")->GetComponent<game::EnemyController>()->enemiesCount);
  }
}
