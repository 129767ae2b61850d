#pragma once
// The number-cube level crowded for the benchmarks: 300 number cubes and 20 balls in play. The
// floor (its collider) runs on far beyond the far wall, and the cubes are thrown, each from a
// launch point of its own on a grid of 7 columns 1.2 apart and 43 rows 1.5 apart, within the
// first 3 s: the front ones land on the arena's floor and creep towards the player, the others
// land beyond the far wall and creep up against it. Every cube shows a ten-digit number, which
// takes 31 hits to burst. A wall behind the player keeps the balls in play.

#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "cubes/Enemy2048.h"
#include "game/GameSession.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "player/Ball2048.h"
#include "player/Ball2048Controller.h"

namespace bench {

class CrowdedCubesLevel {
 public:
  static constexpr int kCubes = 300;
  static constexpr float kDt = 1.f / 60.f;
  /// Every cube's number: 31 hits at force 2 to burst.
  static constexpr int kNumber = 2147483647;

  explicit CrowdedCubesLevel(int balls, engine::EngineOptions o = {}) {
    o.levelsDir = RICOCHET_LEVELS_DIR;
    o.storePath = ":memory:";
    o.echoLog = false;
    session_ = std::make_unique<game::GameSession>(o);
    engine::Engine& e = session_->GetEngine();
    error_ = e.LoadScenePath(o.levelsDir + "/sandbox_cubes.json");
    engine::Scene* s = e.ActiveScene();
    engine::Entity* cubeTemplate = s ? s->TemplateFile("templates/number_cube.json") : nullptr;
    if (error_.empty() && !cubeTemplate) error_ = "the level has no number-cube template";
    if (!error_.empty()) return;
    engine::Entity* enemies = s->Find("Enemies");
    auto* controller = s->Find("BallController")->GetComponent<game::Ball2048Controller>();
    // The floor's collider reaches from the player's end far beyond the far wall, wide enough
    // for every sideways drift.
    engine::Entity* cells = s->Find("Cells");
    cells->SetPosition({0, -0.5f, 70});
    cells->GetComponent<engine::BoxCollider>()->SetSize({30, 1, 160});
    for (int i = 0; i < kCubes; ++i) {
      engine::Entity* launch = s->CreateEntity("Launch");
      launch->SetPosition(
          {-3.6f + 1.2f * static_cast<float>(i % 7), 1.5f, 8.f + 1.5f * static_cast<float>(i / 7)});
      // Waiting places far below the floor, apart from one another.
      engine::Entity* cube = s->Instantiate(engine::Template(cubeTemplate->Ref()), enemies);
      cube->SetPosition({-30.f + 2.f * static_cast<float>(i % 30), -20.f,
                         -30.f + 2.f * static_cast<float>(i / 30)});
      auto* c = cube->GetComponent<game::Enemy2048>();
      c->health = kNumber;
      c->throwDelay = 3.f * static_cast<float>(i) / kCubes;
      c->throwStartPosition = launch->Ref();
      cubes_.emplace_back(c);
    }
    e.Frame(kDt);
    bench::AddBackWall(*s, 1);
    // The level's two balls start at the first press; the others drop in and set off.
    e.GetInput().QueueDown({540, 400});
    e.Frame(kDt);
    e.GetInput().QueueUp();
    bench::DropBalls(e, *controller, balls - 2);
    controller_ = controller;
  }

  const std::string& Error() const { return error_; }
  engine::Engine& GetEngine() { return session_->GetEngine(); }
  void Run(int frames) {
    for (int f = 0; f < frames; ++f) session_->GetEngine().Frame(kDt);
  }
  /// Cubes that have landed, cubes that have been hit, balls the controller counts in play.
  int Landed() const {
    int n = 0;
    for (const auto& c : cubes_) n += c && c->startMoving;
    return n;
  }
  int Hit() const {
    int n = 0;
    for (const auto& c : cubes_) n += c && c->health < kNumber;
    return n;
  }
  int BallsInPlay() const { return controller_ ? controller_->ballCount : 0; }

 private:
  std::unique_ptr<game::GameSession> session_;
  std::string error_;
  // Handles: the level's power-ups may remove a landed cube.
  std::vector<engine::ComponentRef<game::Enemy2048>> cubes_;
  game::Ball2048Controller* controller_ = nullptr;
};

}  // namespace bench
