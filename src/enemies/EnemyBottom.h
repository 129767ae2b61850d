#pragma once
// The rising enemy: its wave puts it 5 units under the floor, one step nearer the player; a hole
// effect marks the spot, it rises onto the floor in 1 s and walks like the walking enemy, with
// its first step one period after it came. On every second tick of the wave driver it dives
// 3 units under the floor with its bar hidden and comes back up 1.6 s before the next tick.
//
// Periods under 3 s would ask for negative pauses in the dive; they are taken as no pause (and
// logged once per level), and the return never starts before the sink has ended, so that the
// enemy always comes back up.

#include "enemies/EnemyArriving.h"
#include "platform/time/Tween.h"

namespace game {

class EnemyBottom : public EnemyArriving {
 public:
  /// The hole effect, spawned at floor level (y 0.84) where it goes down and comes up; removed
  /// 5 s later.
  engine::Template hideVFX;
  /// The running dive and return sequences.
  engine::Tween hideDownCellSequence;
  engine::Tween hideUpCellsSequnce;
  /// Odd: the next tick only raises it; even: the next tick dives.
  int hideDownCellTrigger = 3;

  /// Entering battle: 5 units under the floor and one step nearer; the bar 1 s later.
  void OnActivated() override;
  /// The hole, the next target, the period, the rise, the tick, the stop on death, the steps.
  void OnStart() override;
  /// Unsubscribes from the tick and kills both sequences without completing them.
  void OnDestroyed() override;

  /// Handler of the wave driver's tick: every second one dives.
  void HideDownCell();
  /// The end of the return: the bar back, the counter raised, the surfacing.
  void FinishHideDownCell();

  static void Declare(engine::TypeBuilder<EnemyBottom>& t) {
    t.Inherit<Enemy>();
    DeclareWalker(t, true);
    t.Field("yPos", &EnemyBottom::yPos)
        .Field("instantiateVFX", &EnemyBottom::instantiateVFX)
        .Field("hideVFX", &EnemyBottom::hideVFX)
        .Field("bodyRenderer", &EnemyBottom::bodyRenderer)
        .Field("hatRenderer", &EnemyBottom::hatRenderer)
        .Field("hideDownCellTrigger", &EnemyBottom::hideDownCellTrigger)
        .Field("blinkEnemyStarted", &EnemyBottom::blinkEnemyStarted)
        .Operation("MoveToCell", &EnemyBottom::MoveToCell)
        .Operation("StopMovement", &EnemyBottom::StopMovement)
        .Operation("HideDownCell", &EnemyBottom::HideDownCell);
  }

 private:
  /// The hole effect at (x, 0.84, z - 0.2).
  void HideVFX();
  /// The rise onto the floor, ending in the surfacing.
  void RiseToCell() { MoveToFloor(); }
  /// Logs, once per level, a period too short for the dive's pauses.
  void WarnShortPeriod() const;
};

}  // namespace game
