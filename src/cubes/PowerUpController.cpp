/*
 * Listens to the hub for collected power-ups and applies the matching effect. Extra balls and
 * enemy removal finish within the call, while the two timed effects each set a started flag, show
 * a timer and start routines that release the flag and the timer count. Those routines are
 * separate but wait the same kEffectSeconds, so changing one wait alone would put them out of
 * step.
 */
#include "cubes/PowerUpController.h"

#include "cubes/Enemy2048.h"
#include "flow/GameEvents.h"
#include "flow/SoundCues.h"
#include "hud/PowerUpTimer.h"
#include "platform/core/Engine.h"
#include "player/Ball2048.h"
#include "player/PlankWidth.h"

namespace game {

namespace {
constexpr float kEffectSeconds = 7.f;
constexpr float kTimerSpacing = 150.f;
}  // namespace

void PowerUpController::OnStart() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onColliderPowerUp.Subscribe(this, &PowerUpController::StartPowerUp);
}

void PowerUpController::StartPowerUp(PowerUpType powerUpType, engine::EntityRef powerUpPosition,
                                     engine::EntityRef collidedBall) {
  switch (powerUpType) {
    case PowerUpType::ExtraBall:
      ExtraBall(powerUpPosition);
      break;
    case PowerUpType::DeleteRandomEnemy:
      DeleteRandomEnemy();
      break;
    case PowerUpType::IncreaseBallForce:
      IncreaseBallForce(collidedBall);
      break;
    case PowerUpType::LengthenPlank:
      LengthenPlank();
      break;
  }
}

void PowerUpController::ExtraBall(engine::EntityRef powerUpPosition) {
  Ball2048Controller* controller = ball2048Controller.Get();
  const engine::Entity* at = powerUpPosition.Get();
  // Without a live ball controller, or a cube to read the position from, the pickup has no effect.
  if (!controller || !at) return;
  const engine::Entity* height = extraBallTemplate.Get();
  const engine::Vec3 p = at->Position();
  SoundCues::Play(GetEngine(), &SoundCues::extraBall, p);
  controller->InstantiateBall({p.x, height ? height->Position().y : p.y, p.z});
}

void PowerUpController::DeleteRandomEnemy() {
  const std::vector<engine::Entity*> enemies = GetScene().FindAllWithTag("Enemy");
  const int n = static_cast<int>(enemies.size());
  engine::Random& random = GetEngine().GetRandom();
  // Picks may repeat; only a cube that has landed is taken.
  for (int attempt = 0; attempt < n; ++attempt) {
    // With three enemies there are at most three draws, so even a landed cube can be missed and
    // nothing removed; with none the loop never draws.
    engine::Entity* pick = enemies[static_cast<size_t>(random.Range(0, n - 1))];
    const auto* cube = pick->GetComponent<Enemy2048>();
    if (cube && cube->startMoving) {
      SoundCues::Play(GetEngine(), &SoundCues::lightning, pick->Position());
      GetScene().Destroy(pick);
      return;
    }
  }
}

void PowerUpController::IncreaseBallForce(engine::EntityRef collidedBall) {
  if (increaseBallForceStarted) return;
  engine::Entity* e = collidedBall.Get();
  auto* ball = e ? e->GetComponent<Ball2048>() : nullptr;
  if (!ball || ball->startWithIncreasedBallForce) return;
  // Set only after the checks above, so a refused pickup neither blocks the next one nor shows a
  // timer.
  increaseBallForceStarted = true;
  ball->IncreaseBallForce();
  InstantiateTimer("2x Damage");
  StartRoutine(DestroyInstantiatedTimer());
  StartRoutine(DestroyIncreaseBallForce());
}

void PowerUpController::LengthenPlank() {
  if (lenghtenPlankStarted) return;
  lenghtenPlankStarted = true;
  const PlankStretch saved = plankLengthening_.Start(GetEngine().GetTweens(), plank.Get(),
                                                     playerMovement.Get(), kPlankXMax);
  // The saved scale and limit travel by value into the routine, which keeps them until End needs
  // them seven seconds later.
  StartRoutine(LengthenPlankTimer(plank, saved.scale, playerMovement, saved.playerXMax));
  InstantiateTimer("2x Plank");
  StartRoutine(DestroyInstantiatedTimer());
}

void PowerUpController::InstantiateTimer(const char* text) {
  // Counted before spawning, so the first timer is placed with index 1 and a second one shown
  // beside it with 2.
  ++instantiatedTimers;
  PowerUpTimer::SpawnStacked(GetScene(), powerUpTimer, text, instantiatedTimers, kTimerSpacing);
}

engine::Routine PowerUpController::DestroyInstantiatedTimer() {
  co_await engine::WaitSeconds(kEffectSeconds);
  --instantiatedTimers;
}

engine::Routine PowerUpController::DestroyIncreaseBallForce() {
  co_await engine::WaitSeconds(kEffectSeconds);
  // Only this controller's gate reopens here; the ball's force is not touched.
  increaseBallForceStarted = false;
}

engine::Routine PowerUpController::LengthenPlankTimer(
    engine::EntityRef plank, engine::Vec3 scale,
    engine::ComponentRef<PlayerMovement> playerMovement, float playerXMax) {
  co_await engine::WaitSeconds(kEffectSeconds);
  // The handles are resolved after the wait because the plank or player may have gone meanwhile.
  plankLengthening_.End(GetEngine().GetTweens(), plank.Get(), playerMovement.Get(),
                        {scale, playerXMax});
  lenghtenPlankStarted = false;
}

}  // namespace game
