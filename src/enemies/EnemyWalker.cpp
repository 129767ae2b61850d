#include "enemies/EnemyWalker.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "enemies/EnemyHandler.h"
#include "flow/GameEvents.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/time/Tween.h"

namespace game {

namespace {
constexpr float kArrival = 0.01f;
constexpr float kFlashSeconds = 0.15f;
constexpr engine::Color kWhite{1, 1, 1, 1};
}  // namespace

void EnemyWalker::OnUpdate() {
  if (!moveToCell) return;
  if (engine::Animator* a = animator.Get()) a->SetBool("Walk", true);
  engine::Entity& e = GetEntity();
  const engine::Vec3 p = e.Position();
  // Towards the target by at most a frame's walk, without overshooting.
  const float z = engine::MoveTowards(p.z, targetPositionZ, GetEngine().DeltaTime() * moveSpeed);
  e.SetPosition({p.x, p.y, z});
  if (std::fabs(targetPositionZ - z) < kArrival) {
    moveToCell = false;
    if (engine::Animator* a = animator.Get()) a->SetBool("Walk", false);
    targetPositionZ = z - moveStep;
    StepEnded();
  }
}

void EnemyWalker::OnDestroyed() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onEnemyDie.Unsubscribe(this, &EnemyWalker::StopMovement);
}

void EnemyWalker::StopMovement() {
  if (enemyDied) moveSpeed = 0;
}

engine::Routine EnemyWalker::MoveEmemiesToForward() {
  for (;;) {
    co_await engine::WaitSeconds(delayTime);
    moveToCell = true;
  }
}

void EnemyWalker::ReadDelayTime() {
  if (EnemyHandler* handler = GetEntity().GetComponentInParent<EnemyHandler>())
    delayTime = static_cast<float>(handler->delayTime);
}

void EnemyWalker::SubscribeStopMovement() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onEnemyDie.Subscribe(this, &EnemyWalker::StopMovement);
}

void EnemyWalker::StartStepRoutine() {
  StartRoutine(MoveEmemiesToForward());
}

void EnemyWalker::BlinkEnemy(engine::EntityRef enemy) {
  if (!enemy || !(enemy == GetEntity().Ref()) || blinkEnemyStarted) return;
  blinkEnemyStarted = true;
  FlashParts parts;
  AddToFlash(parts, bodyRenderer.Get(), false);
  AddToFlash(parts, hatRenderer.Get(), false);
  FlashMore(parts);

  // One tween drives every copy from its own colour to white: the same curve, length and end as
  // a tween per copy would have, and its completion gives every part its own materials back.
  std::vector<engine::Color> from;
  for (const engine::MaterialPtr& m : parts.copies) from.push_back(m->color);
  const engine::ComponentRef<EnemyWalker> self(this);
  auto apply = [copies = parts.copies, from](float t) {
    for (size_t i = 0; i < copies.size(); ++i) {
      const engine::Color a = from[i];
      copies[i]->color = {a.r + (kWhite.r - a.r) * t, a.g + (kWhite.g - a.g) * t,
                          a.b + (kWhite.b - a.b) * t, a.a + (kWhite.a - a.a) * t};
    }
  };
  auto restore = [saved = std::move(parts.saved), self] {
    for (const auto& [renderer, materials] : saved)
      if (engine::Renderer* r = renderer.Get()) r->SetSharedMaterials(materials);
    if (EnemyWalker* walker = self.Get()) walker->blinkEnemyStarted = false;
  };
  // The tween's own value runs from 0 (own colours) to 1 (white).
  GetEngine()
      .GetTweens()
      .To(GetEntity().Ref(), std::function<float()>([] { return 0.f; }),
          std::function<void(float)>(apply), 1.f, kFlashSeconds)
      .OnComplete(restore);
}

void EnemyWalker::AddToFlash(FlashParts& parts, engine::Renderer* renderer, bool firstOnly) {
  if (!renderer) return;
  const std::vector<engine::MaterialPtr>& own = renderer->SharedMaterials();
  std::vector<engine::MaterialPtr> shown = own;
  if (firstOnly && shown.empty()) shown.resize(1);
  const size_t flashed = firstOnly ? 1 : shown.size();
  // Fresh copies, so that the flash leaves the shared materials (and every other enemy) alone.
  for (size_t i = 0; i < flashed; ++i) {
    shown[i] = shown[i] ? shown[i]->Clone() : std::make_shared<engine::Material>();
    parts.copies.push_back(shown[i]);
  }
  parts.saved.emplace_back(engine::ComponentRef<engine::Renderer>(renderer), own);
  renderer->SetSharedMaterials(std::move(shown));
}

}  // namespace game
