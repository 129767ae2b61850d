#pragma once
// The stickman mode's ball controller: besides the common speed it keeps the common damage,
// fills the bar with each damage event and shows "MAX DAMAGE" once the bar is full.

#include "player/BallControllerBase.h"
#include "player/BallStickman.h"

namespace game {

class BallController : public BallControllerBase {
 public:
  int startForce = 10;
  int maxForce = 50;
  /// Bar fill per damage event: 5 / (maxForce - startForce), computed at start.
  float forceStep = 0;

  void OnStart() override;
  /// Handler of onBallIncreaseForce.
  void ChangeStartForce(int force);

  static void Declare(engine::TypeBuilder<BallController>& t) {
    DeclareController(t);
    t.Field("startForce", &BallController::startForce).Field("maxForce", &BallController::maxForce);
  }

 protected:
  void SubscribeVariant() override;
  void ConfigureSpawned(Ball& ball) override;
  bool ContactAfterWin(engine::Entity& other) override;
  void BallLost() override;
  void ResetValues() override;
  void BallRegistered(Ball* ball) override;
  void BallUnregistered(size_t index) override;

 private:
  /// The stickman ball of each registered ball (none for other balls), in the order of `balls`.
  std::vector<engine::ComponentRef<BallStickman>> stickmen_;
};

}  // namespace game
