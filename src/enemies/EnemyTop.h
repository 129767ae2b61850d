#pragma once
// The falling enemy: its wave drops it from 15 units above the floor, one step nearer the player;
// it lands in 1 s and then walks like the walking enemy, one step per period starting one period
// after its first frame. With `cellsPerMove` set it also moves sideways after every step, out
// to `sidesDirection` and back to the column where it landed, in turn.

#include "enemies/EnemyArriving.h"
#include "flow/GameTypes.h"

namespace game {

class EnemyTop : public EnemyArriving {
 public:
  /// Side of the outward side move.
  SidesDirection sidesDirection = SidesDirection::Left;
  /// Cells (of `moveStep`) per side move; 0: no side moves.
  int cellsPerMove = 0;
  /// World x at which the enemy landed; the side move comes back there.
  float xStartPosition = 0;
  /// Odd: the next side move goes out; even: it comes back. Raised as a side move completes.
  int moveToSideCellsTrigger = 3;

  /// Entering battle: lifted 15 units above the floor and one step nearer; the bar 1 s later.
  void OnActivated() override;
  /// The period, the next target, the fall, the stop on death, the step routine.
  void OnStart() override;

  static void Declare(engine::TypeBuilder<EnemyTop>& t) {
    t.Inherit<Enemy>();
    DeclareWalker(t);
    t.Field("yPos", &EnemyTop::yPos)
        .Field("instantiateVFX", &EnemyTop::instantiateVFX)
        .Field("sidesDirection", &EnemyTop::sidesDirection)
        .Field("cellsPerMove", &EnemyTop::cellsPerMove)
        .Field("xStartPosition", &EnemyTop::xStartPosition)
        .Field("bodyRenderer", &EnemyTop::bodyRenderer)
        .Field("hatRenderer", &EnemyTop::hatRenderer)
        .Field("moveToSideCellsTrigger", &EnemyTop::moveToSideCellsTrigger)
        .Field("blinkEnemyStarted", &EnemyTop::blinkEnemyStarted)
        .Operation("MoveToCell", &EnemyTop::MoveToCell)
        .Operation("StopMovement", &EnemyTop::StopMovement);
  }

 protected:
  /// The landing: "FallEnd", `xStartPosition`, the landing effect.
  void InstantiateVFX() override;
  /// A side move after each step when `cellsPerMove` is set.
  void StepEnded() override;

 private:
  /// The fall onto the floor, ending in the landing.
  void FallingToCell() { MoveToFloor(); }
  /// One side move over 1.5 s, out or back by the counter's parity. A step that ends while a
  /// side move runs takes the same branch again; both tweens then drive x.
  void MoveToSideCells();
};

}  // namespace game
