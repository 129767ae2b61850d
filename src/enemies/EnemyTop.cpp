#include "enemies/EnemyTop.h"

#include "platform/core/Engine.h"
#include "platform/time/EntityTweens.h"

namespace game {

namespace {
constexpr float kDropHeight = 15.f;
constexpr float kSideMoveSeconds = 1.5f;
}  // namespace

void EnemyTop::OnActivated() {
  EnterBattle(kDropHeight);
}

void EnemyTop::OnStart() {
  ReadDelayTime();
  targetPositionZ = GetEntity().Position().z - moveStep;
  FallingToCell();
  SubscribeStopMovement();
  // The first step is asked for one period from now.
  StartStepRoutine();
}

void EnemyTop::InstantiateVFX() {
  xStartPosition = GetEntity().Position().x;
  EnemyArriving::InstantiateVFX();
}

void EnemyTop::StepEnded() {
  if (cellsPerMove != 0) MoveToSideCells();
}

void EnemyTop::MoveToSideCells() {
  engine::Entity& e = GetEntity();
  const float cells = moveStep * static_cast<float>(cellsPerMove);
  const float out = e.Position().x + (sidesDirection == SidesDirection::Left ? -cells : cells);
  // Targets are world x applied to the local x: the same under a parent at the origin, as
  // level data places enemies.
  const float target = moveToSideCellsTrigger % 2 != 0 ? out : xStartPosition;
  engine::Tweens& tweens = GetEngine().GetTweens();
  const engine::ComponentRef<EnemyTop> self(this);
  tweens.Sequence(e.Ref())
      .Append(engine::LocalMoveX(tweens, e, target, kSideMoveSeconds).SetEase(engine::Ease::Linear))
      .OnComplete([self] {
        if (EnemyTop* enemy = self.Get()) ++enemy->moveToSideCellsTrigger;
      });
}

}  // namespace game
