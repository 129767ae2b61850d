#pragma once
// A boost pickup of the stickman mode. When its wave activates it, it drops from 15 units above
// its resting height `yPos`, one step nearer the player, onto the floor in 1 s, and then creeps
// `moveStep` towards the player every `delayTime` seconds on its own timer. A ball that touches
// it, or the failure line's volume it creeps into, collects it: the hub's boost event with its
// kind, its burst tinted in its own colour, its removal. The effect is the BoostHandler's.
//
// Set-up: a solid collider that balls can touch and a kinematic Rigidbody (so that it meets the
// failure line's volume), a renderer whose main colour tints the bursts, and an EnemyHandler on
// the pickup or an ancestor (a load error otherwise).

#include "flow/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Routine.h"

namespace game {

class Boost : public engine::Component {
 public:
  /// The kind announced when the pickup is collected.
  BoostType boostType = BoostType::ExtraBall;
  /// Length of a step towards the player, world units; also how much nearer it starts.
  float moveStep = 1.5f;
  /// Speed of a step, world units per second.
  float moveSpeed = 1;
  /// A step is under way.
  bool moveToCell = false;
  /// World z at which the current or next step ends.
  float targetPositionZ = 0;
  /// Seconds between steps; copied from the nearest EnemyHandler when the pickup starts.
  float delayTime = 0;
  /// Resting height: the world y it falls to.
  float yPos = 0.84f;
  /// The burst: spawned at (x, 2, z), scale 2, its particles in the pickup's colour; removed 3 s
  /// later.
  engine::Template cellsCollidedVFX;

  /// The first activation lifts it 15 units above `yPos` and one step nearer.
  void OnActivated() override;
  /// The period, the first target, the fall (ending in the landing burst), the step routine.
  void OnStart() override;
  /// The step, while one is under way: along z towards the target, never past it.
  void OnUpdate() override;
  /// A ball collects it.
  void OnContactBegin(const engine::Collision& c) override;
  /// The failure line's volume collects it.
  void OnTriggerEnter(const engine::TriggerEvent& t) override;

  /// The step routine: a step is asked for every `delayTime` seconds (read afresh each time).
  engine::Routine MoveEmemiesToForward();

  static void Declare(engine::TypeBuilder<Boost>& t) {
    t.Field("boostType", &Boost::boostType)
        .Field("moveStep", &Boost::moveStep)
        .Field("moveSpeed", &Boost::moveSpeed)
        .Field("moveToCell", &Boost::moveToCell)
        .Field("targetPositionZ", &Boost::targetPositionZ)
        .Field("delayTime", &Boost::delayTime)
        .Field("yPos", &Boost::yPos)
        .Field("cellsCollidedVFX", &Boost::cellsCollidedVFX)
        .Check(&Boost::CheckWaveDriver);
  }

 private:
  /// The fall onto the floor: the world y to `yPos` in 1 s with a quadratic ease-in, then the
  /// landing burst.
  void FallingToCell();
  /// The event, the burst, the removal; once per pickup.
  void Collect(engine::Entity* by);
  /// Spawns the burst where the pickup is.
  void CellsCollidedVFX();
  /// The load error of a pickup without a wave driver on it or above it, or "".
  static std::string CheckWaveDriver(const Boost& boost);

  bool lifted_ = false;
};

}  // namespace game
