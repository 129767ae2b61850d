#pragma once
// The level's event hub. Every level scene carries one; it writes itself into `gameEvents` when
// it is created, before any component of the scene starts, and subscribers look it up there when
// they start. A raise calls every subscriber at once, in subscription order, with the list as it
// stood when the raise began; a destroyed subscriber is never called.
//
// Subscribe and unsubscribe through the lists: `hub->onLevelSuccess.Subscribe(this, &X::F)`;
// unsubscribing removes the last equal entry. Raise through the operations below, which also
// record the raise in the trace.

#include "flow/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/EventList.h"

namespace game {

class GameEvents : public engine::Component {
 public:
  /// The current level's hub: reads as none before the first hub is created and after its scene
  /// has gone. Read it at the moment of use; keep no copy.
  static engine::ComponentRef<GameEvents> gameEvents;

  engine::EventList<PowerUpType, engine::EntityRef, engine::EntityRef> onColliderPowerUp;
  engine::EventList<> onLevelSuccess;
  engine::EventList<> onLevelFailed;
  engine::EventList<float> onBallIncreaseSpeed;
  engine::EventList<int> onBallIncreaseForce;
  engine::EventList<int> onAddScore;
  engine::EventList<engine::EntityRef> onAddBallToController;
  engine::EventList<engine::EntityRef> onDeleteBallFromController;
  engine::EventList<> onPlankRicochet;
  engine::EventList<> onEnemyHandlerDelay;
  engine::EventList<> onEnemyDie;
  engine::EventList<BoostType, engine::EntityRef, engine::EntityRef> onCollisionBoost;
  engine::EventList<> onGameStart;
  engine::EventList<> onNextLevelButtonClick;

  void ColliderPowerUp(PowerUpType powerUpType, engine::EntityRef powerUpPosition,
                       engine::EntityRef collidedBall);
  void LevelSuccess();
  void LevelFailed();
  void BallIncreaseSpeed(float speed);
  void BallIncreaseForce(int force);
  void AddScore(int score);
  void AddBallToController(engine::EntityRef ball);
  void DeleteBallFromController(engine::EntityRef ball);
  void PlankRicochet();
  void EnemyHandlerDelay();
  void EnemyDie();
  void CollisionBoost(BoostType boostType, engine::EntityRef boostPosition,
                      engine::EntityRef collidedBall);
  void GameStart();
  void NextLevelButtonClick();

  void OnCreated() override;
};

}  // namespace game
