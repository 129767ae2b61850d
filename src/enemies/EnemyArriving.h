#pragma once
// What the falling and the rising enemy share beyond the walker: they enter battle away from the
// floor (above it or under it) and one step nearer the player, reach the floor height `yPos` in
// 1 s with a quadratic ease-in, get their bar 1 s after entering battle, and take their first
// step one period after their first frame. Their effects are removed a fixed time after they are
// spawned, also when the enemy has gone meanwhile.

#include "enemies/EnemyWalker.h"
#include "platform/time/Tween.h"

namespace game {

class EnemyArriving : public EnemyWalker {
 public:
  /// World height at which the enemy stands on the floor.
  float yPos = 0.84f;
  /// Spawned at (x, 1.8, z) when the enemy reaches the floor; removed 3 s later.
  engine::Template instantiateVFX;

 protected:
  /// Entering battle: the animator; the entity moved to (x, yPos + `heightOffset`, z - moveStep);
  /// the bar 1 s from now; startHealth = health.
  void EnterBattle(float heightOffset);
  /// The way to the floor: the world y to `yPos` in 1 s with a quadratic ease-in, then
  /// InstantiateVFX. The kinds' FallingToCell and RiseToCell.
  void MoveToFloor();
  /// Tweens the world y to `y` over `seconds` with `ease`; the tween ends with the entity.
  engine::Tween MoveY(float y, float seconds, engine::Ease ease);
  /// Spawns `vfx` at `at` without rotation and removes it `seconds` later, whatever happens to
  /// the enemy meanwhile.
  void SpawnEffect(const engine::Template& vfx, engine::Vec3 at, float seconds);
  /// On the floor: "FallEnd" and the effect above it.
  virtual void InstantiateVFX();
};

}  // namespace game
