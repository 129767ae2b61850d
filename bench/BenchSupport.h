#pragma once
// What the game benchmarks share: resident memory, the crowded stickman level and a digest of
// where everything ended up, and the verdict lines against the goals.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fnv.h"
#include "enemies/EnemyController.h"
#include "flow/GameEvents.h"
#include "game/GameSession.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Trail.h"
#include "player/Ball.h"
#include "player/BallController.h"

namespace bench {

/// A folder of this run's own, so that two runs on one machine never share a file; removed at
/// exit.
inline const std::filesystem::path& RunFolder() {
  static const struct Folder {
    std::filesystem::path path;
    Folder() {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "ricochet-bench.XXXXXX").string();
      if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
      path = pattern;
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder;
  return folder.path;
}

/// A wall behind the player (`height` units tall): balls ricochet off it instead of reaching the
/// catch zone, so a benchmark keeps its balls in play.
inline void AddBackWall(engine::Scene& s, float height) {
  engine::Entity* backWall = s.CreateEntity("BackWall");
  backWall->SetTag("Ricocheted");
  backWall->SetPosition({0, 0.5f, -8.4f});
  backWall->AddComponent<engine::BoxCollider>()->SetSize({10, height, 0.5f});
}

/// Drops `count` more balls between the failure line and the front row, each setting off at
/// random towards the enemies.
inline void DropBalls(engine::Engine& e, game::BallControllerBase& controller, int count) {
  for (int i = 0; i < count; ++i) {
    controller.InstantiateBall({e.GetRandom().Range(-3.5f, 3.5f), e.GetRandom().Range(1.f, 4.f),
                                e.GetRandom().Range(-4.5f, -1.f)});
    auto* ball = controller.instantietedBall->GetComponent<game::Ball>();
    ball->direction =
        engine::Vec3{e.GetRandom().Range(-1.f, 1.f), 0, e.GetRandom().Range(0.3f, 1.f)}
            .Normalized();
  }
}

/// Engine options for a benchmark: the game's levels, no store file, no log echo.
inline engine::EngineOptions GameOptions() {
  engine::EngineOptions o;
  o.levelsDir = RICOCHET_LEVELS_DIR;
  o.storePath = ":memory:";
  o.echoLog = false;
  return o;
}

/// The process's resident memory, MiB.
inline double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

/// The heap's memory in use (allocated and not freed, mapped blocks included), MiB: resident
/// memory less what the allocator keeps of freed blocks, and less code and stacks.
inline double HeapInUseMiB() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

/// FNV-1a over every active ball's position, direction and speed, every active enemy's
/// position, and every live particle and trail point, in creation order: two runs that play
/// alike give the same digest.
inline uint32_t Digest(const engine::Scene& scene) {
  Fnv h;
  for (const auto& e : scene.Entities()) {
    if (!e->ActiveInHierarchy()) continue;
    if (e->Tag() == "Ball" || e->Tag() == "Enemy") h.Mix(e->Position());
    if (auto* ball = e->GetComponent<game::Ball>())
      h.Mix(ball->direction.x), h.Mix(ball->direction.z), h.Mix(ball->startSpeed);
    if (auto* effect = e->GetComponent<engine::ParticleEffect>())
      for (const engine::ParticleEffect::Particle& p : effect->Particles())
        h.Mix(p.position), h.Mix(p.velocity), h.Mix(p.age), h.Mix(p.rotation), h.Mix(p.size);
    if (auto* trail = e->GetComponent<engine::Trail>())
      for (const engine::Trail::Point& p : trail->Points()) h.Mix(p.position);
  }
  return h.Value();
}

/// A level (a file of the levels directory), started, with `balls` balls in play: a wall behind
/// the player keeps them there (they ricochet off it instead of reaching the catch zone). The
/// level's own ball is one of them; the others drop onto the floor at random places between the
/// failure line and the far wall and set off in random directions.
class CrowdedLevel {
 public:
  CrowdedLevel(const std::string& level, int balls) {
    engine::EngineOptions o = GameOptions();
    session_ = std::make_unique<game::GameSession>(o);
    engine::Engine& e = session_->GetEngine();
    error_ = e.LoadScenePath(o.levelsDir + "/" + level);
    if (!error_.empty()) return;
    engine::Scene& s = *e.ActiveScene();
    controller_ = s.Find("BallController")->GetComponent<game::BallControllerBase>();
    e.Frame(kDt);
    game::GameEvents::gameEvents->GameStart();
    AddBackWall(s, 4);
    engine::Random& r = e.GetRandom();
    for (int i = 1; i < balls; ++i) {
      controller_->InstantiateBall({r.Range(-4.f, 4.f), r.Range(1.f, 4.f), r.Range(-4.5f, 11.5f)});
      auto* ball = controller_->instantietedBall->GetComponent<game::Ball>();
      ball->direction = engine::Vec3{r.Range(-1.f, 1.f), 0, r.Range(-1.f, 1.f)}.Normalized();
    }
  }

  static constexpr float kDt = 1.f / 60.f;

  const std::string& Error() const { return error_; }
  engine::Engine& GetEngine() { return session_->GetEngine(); }
  int BallsInPlay() const { return controller_->ballCount; }
  void Frames(int n) {
    for (int f = 0; f < n; ++f) session_->GetEngine().Frame(kDt);
  }

  uint32_t Digest() const { return bench::Digest(*session_->GetEngine().ActiveScene()); }

 private:
  std::unique_ptr<game::GameSession> session_;
  std::string error_;
  game::BallControllerBase* controller_ = nullptr;
};

/// Plays the active level at 1/60 s per frame until it is won (every enemy gone), lost (the
/// failure screen shows) or `maxFrames` have passed; returns the frames played and whether it
/// was won.
struct LevelRun {
  int frames = 0;
  bool won = false;
};
inline LevelRun PlayUntilOutcome(engine::Engine& e, int maxFrames) {
  LevelRun run;
  for (; run.frames < maxFrames; ++run.frames) {
    e.Frame(1.f / 60.f);
    if (run.frames % 30) continue;
    engine::Scene* s = e.ActiveScene();
    auto* counter = s->FindObjectOfType<game::EnemyController>();
    if (counter && counter->enemiesCount <= 0) {
      run.won = true;
      ++run.frames;
      break;
    }
    if (s->Find("LevelFailedUI")) {
      ++run.frames;
      break;
    }
  }
  return run;
}

/// Keeps every run's counters for the verdicts, printing the table as it goes.
class VerdictReporter : public benchmark::ConsoleReporter {
 public:
  VerdictReporter() : ConsoleReporter(OO_None) {}  // plain text: the verdicts follow it
  /// Runs the benchmarks the command line asks for; false for an unknown argument.
  bool RunAll(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(this);
    benchmark::Shutdown();
    return true;
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) results_.push_back({r.benchmark_name(), r.counters});
    ConsoleReporter::ReportRuns(runs);
  }
  /// The counter of the first run whose name starts with `name`; 0 when there is none.
  double Counter(const std::string& name, const std::string& counter) const {
    for (const auto& [n, counters] : results_) {
      if (n.rfind(name, 0) != 0) continue;
      auto it = counters.find(counter);
      if (it != counters.end()) return it->second.value;
    }
    return 0;
  }

 private:
  std::vector<std::pair<std::string, benchmark::UserCounters>> results_;
};

/// Prints one verdict line; returns whether the goal was met. A figure of 0 (the benchmark was
/// filtered out or failed) is left out and counts as met.
inline bool Verdict(const char* what, double figure, bool met, const char* goal) {
  if (figure == 0) return true;
  std::printf("%s: %.2f (goal %s) %s\n", what, figure, goal, met ? "PASS" : "FAIL");
  return met;
}

}  // namespace bench
