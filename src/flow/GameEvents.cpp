/*
 * Gives each game event one raising operation that first writes the event and its arguments to the
 * trace, then calls the subscribers through the matching list. Handlers run inside that call, so
 * tracing first keeps a cause ahead of any event its handlers raise in turn. The hub that
 * subscribers find is the static reference set on creation.
 */
#include "flow/GameEvents.h"

#include "platform/core/Engine.h"

namespace game {

engine::ComponentRef<GameEvents> GameEvents::gameEvents;

namespace {
template <typename E>
std::string NameOf(E value) {
  // A value without a name is traced as its number: PowerUpType has four names, so 3 gives
  // "LengthenPlank" and 4 gives "4". A negative value turns into a huge index and fails the same
  // bound check.
  auto i = static_cast<size_t>(value);
  const auto& names = engine::EnumNames<E>::names;
  return i < names.size() ? names[i] : std::to_string(i);
}
}  // namespace

// Replaces whatever hub was registered before, so the one created last receives later lookups.
void GameEvents::OnCreated() {
  gameEvents = engine::ComponentRef<GameEvents>(this);
}

void GameEvents::ColliderPowerUp(PowerUpType powerUpType, engine::EntityRef powerUpPosition,
                                 engine::EntityRef collidedBall) {
  GetEngine().GetTrace().Raise("onColliderPowerUp",
                               {NameOf(powerUpType), powerUpPosition, collidedBall});
  onColliderPowerUp.Raise(powerUpType, powerUpPosition, collidedBall);
}

void GameEvents::LevelSuccess() {
  GetEngine().GetTrace().Raise("onLevelSuccess", {});
  onLevelSuccess.Raise();
}

void GameEvents::LevelFailed() {
  GetEngine().GetTrace().Raise("onLevelFailed", {});
  onLevelFailed.Raise();
}

void GameEvents::BallIncreaseSpeed(float speed) {
  GetEngine().GetTrace().Raise("onBallIncreaseSpeed", {speed});
  onBallIncreaseSpeed.Raise(speed);
}

void GameEvents::BallIncreaseForce(int force) {
  GetEngine().GetTrace().Raise("onBallIncreaseForce", {force});
  onBallIncreaseForce.Raise(force);
}

void GameEvents::AddScore(int score) {
  GetEngine().GetTrace().Raise("onAddScore", {score});
  onAddScore.Raise(score);
}

void GameEvents::AddBallToController(engine::EntityRef ball) {
  GetEngine().GetTrace().Raise("onAddBallToController", {ball});
  onAddBallToController.Raise(ball);
}

void GameEvents::DeleteBallFromController(engine::EntityRef ball) {
  GetEngine().GetTrace().Raise("onDeleteBallFromController", {ball});
  onDeleteBallFromController.Raise(ball);
}

void GameEvents::PlankRicochet() {
  GetEngine().GetTrace().Raise("onPlankRicochet", {});
  onPlankRicochet.Raise();
}

void GameEvents::EnemyHandlerDelay() {
  GetEngine().GetTrace().Raise("onEnemyHandlerDelay", {});
  onEnemyHandlerDelay.Raise();
}

// Carries no enemy, so each handler must check its own state; EnemyWalker::StopMovement reads
// `enemyDied`, which has to be set before this raise.
void GameEvents::EnemyDie() {
  GetEngine().GetTrace().Raise("onEnemyDie", {});
  onEnemyDie.Raise();
}

void GameEvents::CollisionBoost(BoostType boostType, engine::EntityRef boostPosition,
                                engine::EntityRef collidedBall) {
  GetEngine().GetTrace().Raise("onCollisionBoost",
                               {NameOf(boostType), boostPosition, collidedBall});
  onCollisionBoost.Raise(boostType, boostPosition, collidedBall);
}

void GameEvents::GameStart() {
  GetEngine().GetTrace().Raise("onGameStart", {});
  onGameStart.Raise();
}

// LevelName advances the stored level number inside this call.
void GameEvents::NextLevelButtonClick() {
  GetEngine().GetTrace().Raise("onNextLevelButtonClick", {});
  onNextLevelButtonClick.Raise();
}

}  // namespace game
