/*
 * Sets up the plain walker: activation gives it its bar and start health, the start its period,
 * first target and step routine. The stepping itself is inherited.
 */
#include "enemies/EnemySimple.h"

#include "platform/core/Entity.h"

namespace game {

void EnemySimple::OnActivated() {
  animator = GetEntity().GetComponent<engine::Animator>();
  InstantiateHealthBar();
  SetStartHealth();
}

void EnemySimple::OnStart() {
  ReadDelayTime();
  moveToCell = true;
  targetPositionZ = GetEntity().Position().z - moveStep;
  SubscribeStopMovement();
  StartStepRoutine();
  SetVibrationSettings();
}

void EnemySimple::FlashMore(FlashParts& parts) {
  AddToFlash(parts, cloakRenderer.Get(), true);
}

}  // namespace game
