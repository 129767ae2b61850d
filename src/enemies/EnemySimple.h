#pragma once
// The walking enemy: stands where the level put it until its wave puts it into battle, then walks
// towards the player one floor cell per period of the wave driver, from its first frame on, until
// it is killed or crosses the failure line. Its bar is made as it enters battle; its flash covers
// the body, the hat and the optional cloak.

#include "enemies/EnemyWalker.h"

namespace game {

class EnemySimple : public EnemyWalker {
 public:
  /// An optional cloak with a single material, flashed with the rest.
  engine::ComponentRef<engine::Renderer> cloakRenderer;

  /// Entering battle: the animator, the bar at once, startHealth = health.
  void OnActivated() override;
  /// The period, the first step at once, the stop on death, the step routine, the stored
  /// vibration switch.
  void OnStart() override;

  static void Declare(engine::TypeBuilder<EnemySimple>& t) {
    t.Inherit<Enemy>();
    DeclareWalker(t);
    t.Field("bodyRenderer", &EnemySimple::bodyRenderer)
        .Field("hatRenderer", &EnemySimple::hatRenderer)
        .Field("cloakRenderer", &EnemySimple::cloakRenderer)
        .Field("blinkEnemyStarted", &EnemySimple::blinkEnemyStarted)
        .Operation("MoveToCell", &EnemySimple::MoveToCell)
        .Operation("StopMovement", &EnemySimple::StopMovement);
  }

 protected:
  void FlashMore(FlashParts& parts) override;
};

}  // namespace game
