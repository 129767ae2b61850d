#include "cubes/Enemy2048.h"

#include <cmath>
#include <string>

#include "enemies/EnemyController.h"
#include "flow/GameEvents.h"
#include "flow/SoundCues.h"
#include "platform/core/Engine.h"
#include "player/Ball2048.h"
#include "player/CrossLine.h"

namespace game {

namespace {
constexpr float kPlankPushBack = -15.f;
constexpr float kMarkHeight = 2.5f;
constexpr float kMarkScale = 1.5f;
// A cube whose number falls below this bursts.
constexpr int kSmallestNumber = 2;
// The score of the hit that leaves a cube at 1 or below.
constexpr int kLastHitScore = 2;
}  // namespace

void Enemy2048::OnActivated() {
  ThrownCube::OnActivated();
  skinnedmeshRenderer = GetEntity().GetComponent<engine::Renderer>();
}

void Enemy2048::OnStart() {
  SetFontSize(health, healthScore);
  ShowHealth();
  ThrowAfterGameStart();
}

float Enemy2048::FontSizeFor(int _health) {
  switch (std::to_string(_health).size()) {
    case 4:
      return 8.5f;
    case 3:
      return 10.f;
    default:
      return 12.f;
  }
}

void Enemy2048::SetFontSize(
    int _health, const std::vector<engine::ComponentRef<engine::WorldText>>& _healthScore) {
  const float size = FontSizeFor(_health);
  for (const auto& text : _healthScore)
    if (engine::WorldText* t = text.Get()) t->fontSize = size;
}

void Enemy2048::ShowHealth() {
  const std::string digits = std::to_string(health);
  for (const auto& text : healthScore)
    if (engine::WorldText* t = text.Get()) t->text = digits;
}

void Enemy2048::OnContactBegin(const engine::Collision& c) {
  // A cube that is already going takes no more hits: two balls striking it in the same step
  // would otherwise score and burst it twice.
  if (!c.other || GetEntity().IsDestroyRequested()) return;
  const std::string& tag = c.other->Tag();
  if (tag == "Ball") {
    if (const auto* ball = c.other->GetComponent<Ball2048>()) BallHit(ball->force);
  } else if (tag == "Cells") {
    CellsCollided();
  } else if (tag == "Plank") {
    lineHold_.PlankContactBegin();
    if (engine::Rigidbody* body = rb.Get())
      body->AddForce(GetEntity().Forward() * kPlankPushBack, engine::ForceMode::Force);
  }
}

void Enemy2048::OnContactEnd(const engine::Collision& c) {
  if (c.other && c.other->Tag() == "Plank") lineHold_.PlankContactEnd();
}

void Enemy2048::OnUpdate() {
  ThrownCube::OnUpdate();
  if (engine::Entity* line = lineHold_.Advance(GetEngine().DeltaTime()))
    if (auto* crossLine = line->GetComponent<CrossLine>()) crossLine->Fail();
}

void Enemy2048::BallHit(int force) {
  // A ball without force divides nothing (and a division by zero would stop the game).
  if (force == 0) return;
  const int old = health;
  health = old / force;
  SetFontSize(health, healthScore);
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->AddScore(health > 1 ? old - health : kLastHitScore);
  ShowHealth();
  if (health < kSmallestNumber) {
    SoundCues::Play(GetEngine(), &SoundCues::cubeBurst, GetEntity().Position());
    AfterThrowVFX();
    GetScene().Destroy(&GetEntity());
    return;
  }
  // Higher numbers sound higher: 2 at the bottom of the cue's range, 2048 at the top.
  SoundCues::Play(GetEngine(), &SoundCues::cubeHit, GetEntity().Position(),
                  (std::log2(static_cast<float>(health)) - 1.f) / 10.f);
  ChangeMaterials(health);
}

void Enemy2048::ChangeMaterials(int currentHealth) {
  engine::Renderer* mesh = skinnedmeshRenderer.Get();
  if (!mesh) return;
  for (const Enemy2048Colors& row : enemy2048Colors)
    if (row.health == currentHealth) {
      mesh->SetSharedMaterials({row.mainMaterial, row.borderMaterial});
      return;
    }
}

void Enemy2048::OnTriggerEnter(const engine::TriggerEvent& t) {
  if (!t.other || t.other->Tag() != "CrossLine") return;
  lineHold_.EnterLine(*t.other);
  engine::Entity& e = GetEntity();
  SoundCues::Play(GetEngine(), &SoundCues::warning, e.Position());
  const engine::Vec3 at = e.Parent() ? e.Parent()->Position() : engine::Vec3{};
  engine::Entity* mark =
      GetScene().Instantiate(exclamationMarkTemplate, at, engine::Quat::Identity(), &e);
  if (!mark) return;
  mark->SetPosition(e.Position() + engine::Vec3{0, kMarkHeight, 0});
  mark->SetLocalScale({kMarkScale, kMarkScale, kMarkScale});
  mark->SetRotation(engine::Quat::Identity());
}

void Enemy2048::OnTriggerExit(const engine::TriggerEvent& t) {
  if (t.other && t.other->Tag() == "CrossLine") lineHold_.LeaveLine(*t.other);
}

void Enemy2048::OnDestroyed() {
  // A scene being torn down (a restart, the next level) takes its cubes with it: they were not
  // removed in play, so they lower no count and can never declare the level won.
  if (!GetScene().IsTearingDown())
    if (engine::Entity* parent = GetEntity().Parent())
      if (auto* controller = parent->GetComponent<EnemyController>())
        controller->CheckEnemiesCount();
  ThrownCube::OnDestroyed();
}

}  // namespace game
