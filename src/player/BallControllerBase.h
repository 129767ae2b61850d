#pragma once
// What both ball controllers share: the list of balls in play, spawning, the common speed, the
// speed bar and its blinking caption, and the catch zone on the controller's own collider. A
// ball that touches the zone is lost; when none is left the controller resets and drops a new
// ball 10 units above `ballStartPosition`.

#include <string>
#include <vector>

#include "hud/SpeedBarUI.h"
#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class Ball;

class BallControllerBase : public engine::Component {
 public:
  engine::Template ballTemplate;
  /// The ball spawned last, and its body.
  engine::EntityRef instantietedBall;
  engine::ComponentRef<engine::Rigidbody> instantietedBallRB;
  engine::Vec3 ballStartPosition{};
  /// Balls in play, counted by spawning and losing (the level's own balls included).
  int ballCount = 1;
  float startSpeed = 10;
  engine::ComponentRef<SpeedBarUI> speedBarUI;
  /// Not clamped: may grow past 1.
  float currentBarValue = 0;
  /// Registered balls, in registration order (kept by the hub's add and delete events).
  std::vector<engine::EntityRef> balls;
  bool levelSuccess = false;
  engine::Template blinkTextTemplate;
  engine::EntityRef instantiatedBlinkText;

  void OnStart() override;
  void OnContactBegin(const engine::Collision& c) override;

  /// Spawns a ball at `position` with the common speed (and damage), falling until it lands.
  void InstantiateBall(engine::Vec3 position);
  /// Handlers of the hub.
  void ChangeStartSpeed(float speed);
  void AddBallToList(engine::EntityRef ball);
  void DeleteBarFromList(engine::EntityRef ball);
  void LevelSuccess();

  template <typename T>
  static void DeclareController(engine::TypeBuilder<T>& t) {
    t.Field("ballTemplate", &BallControllerBase::ballTemplate)
        .Field("ballStartPosition", &BallControllerBase::ballStartPosition)
        .Field("ballCount", &BallControllerBase::ballCount)
        .Field("startSpeed", &BallControllerBase::startSpeed)
        .Field("speedBarUI", &BallControllerBase::speedBarUI)
        .Field("blinkTextTemplate", &BallControllerBase::blinkTextTemplate);
  }

 protected:
  /// The ball components of the registered balls, in the order of `balls`: each is looked up
  /// once, when its ball registers, so that a change for every ball walks no components.
  const std::vector<engine::ComponentRef<Ball>>& RegisteredBalls() const { return registered_; }
  /// Adds `step` to the bar and animates it there.
  void AdvanceBar(float step);
  /// Spawns the blinking caption with `caption` in its first text.
  void ShowBlinkText(const std::string& caption);

  /// Variant hooks.
  virtual void SubscribeVariant() {}
  virtual void ConfigureSpawned(Ball& ball) = 0;
  virtual void SpeedChanged() {}
  /// A contact after the win; returns true when it is handled.
  virtual bool ContactAfterWin(engine::Entity& other) = 0;
  virtual void BallLost() {}
  virtual void ResetValues() = 0;
  /// A ball registered (`ball` is its ball component, nullptr when it has none), or the one at
  /// `index` of `balls` left.
  virtual void BallRegistered(Ball* /*ball*/) {}
  virtual void BallUnregistered(size_t /*index*/) {}

 private:
  std::vector<engine::ComponentRef<Ball>> registered_;
};

}  // namespace game
