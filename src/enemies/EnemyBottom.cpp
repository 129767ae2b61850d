/*
 * Raises an enemy from under the floor, then lets it dive and resurface on alternate ticks of the
 * hub's onEnemyHandlerDelay. OnStart subscribes HideDownCell to that tick and OnDestroyed takes it
 * off again. A dive starts two sequences side by side, one down and one back up. The parity of
 * hideDownCellTrigger decides whether a tick dives, and FinishHideDownCell flips it once the enemy
 * is back on the floor.
 */
#include "enemies/EnemyBottom.h"

#include <algorithm>
#include <string>

#include "enemies/EnemyHandler.h"
#include "flow/GameEvents.h"
#include "platform/core/Engine.h"

namespace game {

namespace {
constexpr float kBuryDepth = 5.f;
constexpr float kHoleHeight = 0.84f;
constexpr float kHoleOffsetZ = 0.2f;
constexpr float kHoleSeconds = 5.f;
constexpr float kDiveDepth = 3.f;
constexpr float kDiveDelay = 0.4f;
constexpr float kDiveSeconds = 0.4f;
// The dive waits D - 3 s at the bottom, the return starts D - 2 s after the tick.
constexpr float kBottomPauseShortfall = 3.f;
constexpr float kReturnShortfall = 2.f;
// The earliest the return may start: the sink has ended and the second hole has had its 0.2 s.
constexpr float kEarliestReturn = kDiveDelay + kDiveSeconds + 0.2f;
constexpr float kReturnSeconds = 0.4f;
}  // namespace

void EnemyBottom::OnActivated() {
  EnterBattle(-kBuryDepth);
}

void EnemyBottom::OnStart() {
  HideVFX();
  // EnterBattle has already shifted z by one step, so this target lies two steps from where the
  // level put the enemy.
  targetPositionZ = GetEntity().Position().z - moveStep;
  ReadDelayTime();
  RiseToCell();
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onEnemyHandlerDelay.Subscribe(this, &EnemyBottom::HideDownCell);
  SubscribeStopMovement();
  // The first step is asked for one period from now.
  StartStepRoutine();
  if (delayTime < kBottomPauseShortfall) WarnShortPeriod();
}

void EnemyBottom::OnDestroyed() {
  EnemyWalker::OnDestroyed();
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onEnemyHandlerDelay.Unsubscribe(this, &EnemyBottom::HideDownCell);
  hideDownCellSequence.Kill(false);
  hideUpCellsSequnce.Kill(false);
}

void EnemyBottom::HideDownCell() {
  // From the default 3, the first tick only raises the counter to 4 and the second dives; the end
  // of the return makes it 5, so the tick after that passes again.
  if (hideDownCellTrigger % 2 != 0) {
    ++hideDownCellTrigger;
    return;
  }
  HideHealthBar();
  HideVFX();
  // With a period of 5 s the sink ends at 0.8 s and the pause at 2.8 s; the return starts at 3 s
  // and ends at 3.4 s. With 2 s the pause is 0 and the return starts at 1 s.
  const float bottomPause = std::max(0.f, delayTime - kBottomPauseShortfall);
  const float returnPause = std::max(kEarliestReturn, delayTime - kReturnShortfall);
  engine::Tweens& tweens = GetEngine().GetTweens();
  const engine::EntityRef e = GetEntity().Ref();
  const engine::ComponentRef<EnemyBottom> self(this);
  hideDownCellSequence = tweens.Sequence(e)
                             .AppendInterval(kDiveDelay)
                             .Append(MoveY(yPos - kDiveDepth, kDiveSeconds, engine::Ease::OutQuad))
                             .AppendInterval(bottomPause)
                             .OnComplete([self] {
                               if (EnemyBottom* enemy = self.Get()) enemy->HideVFX();
                             });
  // Runs in parallel with the dive, so its interval counts from the tick and not from the end of
  // the dive.
  hideUpCellsSequnce = tweens.Sequence(e)
                           .AppendInterval(returnPause)
                           .Append(MoveY(yPos, kReturnSeconds, engine::Ease::InQuad))
                           .OnComplete([self] {
                             if (EnemyBottom* enemy = self.Get()) enemy->FinishHideDownCell();
                           });
}

void EnemyBottom::FinishHideDownCell() {
  ShowHealthBar();
  ++hideDownCellTrigger;
  InstantiateVFX();
}

void EnemyBottom::HideVFX() {
  const engine::Vec3 p = GetEntity().Position();
  // The height is fixed because the entity itself is below the floor here: at yPos - 5 on start,
  // at yPos - 3 after a dive.
  SpawnEffect(hideVFX, {p.x, kHoleHeight, p.z - kHoleOffsetZ}, kHoleSeconds);
}

void EnemyBottom::WarnShortPeriod() const {
  EnemyHandler* handler = GetEntity().GetComponentInParent<EnemyHandler>();
  // The flag sits on the shared handler, so all rising enemies beneath it log one line between
  // them; without a handler nothing is logged.
  if (!handler || handler->shortPeriodLogged) return;
  handler->shortPeriodLogged = true;
  GetEngine().GetLog().Line("level " + GetScene().Name() + ": a period of " +
                            std::to_string(handler->delayTime) +
                            " s is under the 3 s that rising enemies need; their dives run "
                            "without pauses");
}

}  // namespace game
