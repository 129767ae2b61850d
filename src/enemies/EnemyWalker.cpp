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
  const float maxStep = GetEngine().DeltaTime() * moveSpeed;
  const float remaining = targetPositionZ - p.z;
  const float z =
      std::fabs(remaining) <= maxStep ? targetPositionZ : p.z + std::copysign(maxStep, remaining);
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
  Flash(bodyRenderer.Get(), false);
  Flash(hatRenderer.Get(), false);
  FlashMore();
}

void EnemyWalker::Flash(engine::Renderer* renderer, bool firstOnly) {
  if (!renderer) return;
  const std::vector<engine::MaterialPtr> saved = renderer->SharedMaterials();
  std::vector<engine::MaterialPtr> shown = saved;
  if (firstOnly && shown.empty()) shown.resize(1);
  const size_t flashed = firstOnly ? 1 : shown.size();
  // Fresh copies, so that the flash leaves the shared materials (and every other enemy) alone.
  for (size_t i = 0; i < flashed; ++i)
    shown[i] = shown[i] ? shown[i]->Clone() : std::make_shared<engine::Material>();
  renderer->SetSharedMaterials(shown);

  const engine::ComponentRef<engine::Renderer> target(renderer);
  const engine::ComponentRef<EnemyWalker> self(this);
  // Every tween of a flash ends in the same frame; each completion gives the own materials back,
  // which after the first changes nothing.
  auto restore = [target, self, saved] {
    if (engine::Renderer* r = target.Get()) r->SetSharedMaterials(saved);
    if (EnemyWalker* walker = self.Get()) walker->blinkEnemyStarted = false;
  };
  engine::Tweens& tweens = GetEngine().GetTweens();
  for (size_t i = 0; i < flashed; ++i) {
    engine::MaterialPtr copy = shown[i];
    tweens
        .To(renderer->GetEntity().Ref(),
            std::function<engine::Color()>([copy] { return copy->color; }),
            std::function<void(engine::Color)>([copy](engine::Color c) { copy->color = c; }),
            kWhite, kFlashSeconds)
        .OnComplete(restore);
  }
}

}  // namespace game
