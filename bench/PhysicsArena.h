#pragma once
// The physics benchmark's arena through the engine: a floor, four walls, 1,000 balls that fly flat
// (gravity off, y frozen, velocity rewritten every step, reflected about the normals of the
// contacts that began) and 200 kinematic boxes that step from side to side the way enemies step
// along the floor. `physics_bench` times its step; the pinned-digest test checks where its balls
// are after `kDigestSteps` steps, so both run exactly this code.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Fnv.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace bench::arena {

using engine::Vec3;

// --- the scene, shared by both versions -----------------------------------------------------

constexpr int kBalls = 1000;
constexpr int kBoxes = 200;
constexpr float kHalfArena = 30;  // the floor is 60 × 60
constexpr float kBallRadius = 0.25f;
constexpr float kBallY = kBallRadius - 0.005f;  // resting on the floor, as landed balls do
constexpr float kBallSpeed = 10;
constexpr float kDt = engine::Engine::kFixedDeltaTime;
constexpr int kWarmUpSteps = 50;

struct Layout {
  std::vector<Vec3> ballPositions, ballDirections, boxPositions;
};

// A fixed pseudo-random layout: boxes on a coarse grid, balls on a fine one between them.
Layout MakeLayout() {
  Layout l;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < kBoxes; ++i)
    l.boxPositions.push_back(
        {-26.f + 4 * static_cast<float>(i % 14), 0.5f, -26.f + 4 * static_cast<float>(i / 14)});
  for (int i = 0; l.ballPositions.size() < static_cast<size_t>(kBalls); ++i) {
    Vec3 p{-28.f + 1.3f * static_cast<float>(i % 44), kBallY,
           -28.f + 1.3f * static_cast<float>(i / 44)};
    bool clear = std::none_of(l.boxPositions.begin(), l.boxPositions.end(), [&](Vec3 b) {
      return std::fabs(b.x - p.x) < 1.f && std::fabs(b.z - p.z) < 1.f;
    });
    if (!clear) continue;
    float a = next() * 6.2831853f;
    l.ballPositions.push_back(p);
    l.ballDirections.push_back({std::cos(a), 0, std::sin(a)});
  }
  return l;
}

// A box's offset from its grid place along x at a step: over a cycle of 100 steps it moves out by
// 0.5 in 10 steps, rests 40, moves back in 10 and rests 40; the boxes' cycles are staggered.
float BoxOffset(int box, int step) {
  int t = (step + box * 7) % 100;
  if (t < 10) return 0.05f * static_cast<float>(t);
  if (t < 50) return 0.5f;
  if (t < 60) return 0.5f - 0.05f * static_cast<float>(t - 50);
  return 0;
}

// Turns a direction about the mean of the gathered normals, flattened onto the floor.
Vec3 Reflect(Vec3 direction, Vec3 sum) {
  Vec3 n = Vec3{sum.x, 0, sum.z}.Normalized();
  Vec3 r = Vec3::Reflect(direction, n);
  return Vec3{r.x, 0, r.z}.Normalized();
}

// --- the engine version ---------------------------------------------------------------------

class BenchBall : public engine::Component {
 public:
  Vec3 direction;
  engine::Rigidbody* rb = nullptr;
  void OnFixedUpdate() override {
    if (count) {
      direction = Reflect(direction, sum);
      sum = {};
      count = 0;
    }
    rb->SetVelocity(direction * kBallSpeed);
  }
  void OnContactBegin(const engine::Collision& c) override {
    if (c.other && c.other->Tag() == "Cells") return;  // the floor never turns a ball
    for (const engine::ContactPoint& p : c.contacts) {
      sum += p.normal;
      ++count;
    }
  }

 private:
  Vec3 sum;
  int count = 0;
};

class BenchMover : public engine::Component {
 public:
  Vec3 home;
  int index = 0;
  int step = 0;
  void OnFixedUpdate() override {
    ++step;
    GetEntity().SetPosition(home + Vec3{BoxOffset(index, step), 0, 0});
  }
};

class EngineArena {
 public:
  /// Builds the arena on an empty scene file written into `folder` (one of the caller's own) and
  /// runs its warm-up steps.
  explicit EngineArena(const std::filesystem::path& folder) {
    const std::string path = (folder / "scene.json").string();
    std::ofstream(path) << "{\"entities\": []}";
    engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{
        .levelsDir = folder.string(), .storePath = ":memory:", .echoLog = false});
    if (!engine_->LoadScenePath(path).empty()) std::abort();
    engine::Scene& s = *engine_->ActiveScene();
    Layout l = MakeLayout();
    Static(s, "Floor", "Cells", {0, -0.5f, 0}, {2 * kHalfArena, 1, 2 * kHalfArena});
    Static(s, "WallE", "Ricocheted", {kHalfArena + 0.5f, 1, 0}, {1, 2, 2 * kHalfArena});
    Static(s, "WallW", "Ricocheted", {-kHalfArena - 0.5f, 1, 0}, {1, 2, 2 * kHalfArena});
    Static(s, "WallN", "Ricocheted", {0, 1, kHalfArena + 0.5f}, {2 * kHalfArena, 2, 1});
    Static(s, "WallS", "Ricocheted", {0, 1, -kHalfArena - 0.5f}, {2 * kHalfArena, 2, 1});
    for (int i = 0; i < kBoxes; ++i) {
      engine::Entity* e = s.CreateEntity("Enemy");
      e->SetTag("Enemy");
      e->SetPosition(l.boxPositions[static_cast<size_t>(i)]);
      e->AddComponent<engine::Rigidbody>()->SetKinematic(true);
      e->AddComponent<engine::BoxCollider>();
      auto* m = e->AddComponent<BenchMover>();
      m->home = l.boxPositions[static_cast<size_t>(i)];
      m->index = i;
    }
    for (size_t i = 0; i < l.ballPositions.size(); ++i) {
      engine::Entity* e = s.CreateEntity("Ball");
      e->SetTag("Ball");
      e->SetPosition(l.ballPositions[i]);
      auto* rb = e->AddComponent<engine::Rigidbody>();
      rb->SetUseGravity(false);
      rb->SetConstraints(engine::kFreezePositionY);
      rb->SetContinuousCollision(true);
      auto* sphere = e->AddComponent<engine::SphereCollider>();
      sphere->SetRadius(kBallRadius);
      sphere->SetFriction(0);
      auto* ball = e->AddComponent<BenchBall>();
      ball->direction = l.ballDirections[i];
      ball->rb = rb;
      balls_.push_back(ball);
    }
    for (int i = 0; i < kWarmUpSteps; ++i) Step();
  }
  void Step() { engine_->Frame(kDt); }
  size_t Touching() const { return engine_->ActiveScene()->Physics().TouchingPairCount(); }
  uint32_t Digest() const {
    Fnv d;
    for (const BenchBall* b : balls_) d.Mix(b->GetEntity().Position()), d.Mix(b->direction);
    return d.Value();
  }

 private:
  static void Static(engine::Scene& s, const char* name, const char* tag, Vec3 at, Vec3 size) {
    engine::Entity* e = s.CreateEntity(name);
    e->SetTag(tag);
    e->SetPosition(at);
    e->AddComponent<engine::BoxCollider>()->SetSize(size);
  }
  std::unique_ptr<engine::Engine> engine_;
  std::vector<BenchBall*> balls_;
};

/// Steps after the warm-up before a digest is taken.
constexpr int kDigestSteps = 200;

}  // namespace bench::arena
