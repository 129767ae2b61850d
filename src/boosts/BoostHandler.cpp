/*
 * Listens to the hub's boost event and branches on the kind of boost. Instant effects finish
 * inside that call, while timed ones leave routines running on this component that undo them
 * later. The plank effect shares a flag, a counter and the stretch object between its start and
 * its routines, so those must stay in step.
 */
#include "boosts/BoostHandler.h"

#include "enemies/Enemy.h"
#include "flow/GameEvents.h"
#include "flow/SoundCues.h"
#include "hud/PowerUpTimer.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlankWidth.h"

namespace game {

namespace {
constexpr float kEffectSeconds = 4.f;
constexpr float kPlankSeconds = 7.f;
constexpr float kTimerSpacing = 220.f;
constexpr uint32_t kEnemyLayerMask = 1u << 9;
}  // namespace

void BoostHandler::OnStart() {
  if (GameEvents* hub = GameEvents::gameEvents.Get())
    hub->onCollisionBoost.Subscribe(this, &BoostHandler::StartBoost);
}

void BoostHandler::StartBoost(BoostType boostType, engine::EntityRef boostPosition,
                              engine::EntityRef) {
  const engine::Entity* pickup = boostPosition.Get();
  // Without a pickup there is no place to act at: the ball and the bomb are skipped, while the
  // random kill and the plank don't need one.
  const engine::Vec3 at = pickup ? pickup->Position() : engine::Vec3{};
  switch (boostType) {
    case BoostType::ExtraBall:
      if (pickup) ExtraBall(at);
      break;
    case BoostType::KillingRandomEnemy:
      KillingRandomEnemy();
      break;
    case BoostType::IncreaseBallForce:
      break;
    case BoostType::LengthenPlank:
      LengthenPlank();
      break;
    case BoostType::Bomb:
      if (pickup) Bomb(at);
      break;
  }
}

void BoostHandler::ExtraBall(engine::Vec3 at) {
  SoundCues::Play(GetEngine(), &SoundCues::extraBall, at);
  if (BallController* controller = ballController.Get())
    controller->InstantiateBall({at.x, ballYPos, at.z});
}

void BoostHandler::KillingRandomEnemy() {
  enemies.clear();
  for (engine::Entity* e : GetScene().FindAllWithTag("Enemy")) enemies.push_back(e->Ref());
  // With no enemies n is 0 and the loop never asks for a random number from an empty range.
  const int n = static_cast<int>(enemies.size());
  engine::Random& random = GetEngine().GetRandom();
  // Picks may repeat; whether the enemy has already died is not looked at.
  for (int attempt = 0; attempt < n; ++attempt) {
    engine::Entity* pick = enemies[static_cast<size_t>(random.Range(0, n - 1))].Get();
    Enemy* enemy = pick ? pick->GetComponent<Enemy>() : nullptr;
    // A pick that has no Enemy component still uses up an attempt, so the boost can end without a
    // kill.
    if (!enemy) continue;
    InstantiateVFX(lightningVFX, pick->Position());
    SoundCues::Play(GetEngine(), &SoundCues::lightning, pick->Position());
    // Run here, so that the routine outlives the enemy.
    StartRoutine(enemy->DestoyingViaBoost());
    return;
  }
}

void BoostHandler::LengthenPlank() {
  if (lenghtenPlankStarted) return;
  lenghtenPlankStarted = true;
  // `saved` holds the scale and `xMax` to go back to; the routine carries them through its wait.
  const PlankStretch saved = plankLengthening_.Start(GetEngine().GetTweens(), plank.Get(),
                                                     playerMovement.Get(), kPlankXMax);
  StartRoutine(LengthenPlankTimer(plank, saved.scale, playerMovement, saved.playerXMax));
  // Counted before spawning, so a lone timer has stack position 1, one spacing from the anchor.
  ++instantiatedTimers;
  PowerUpTimer::SpawnStacked(GetScene(), powerUpTimer, "2x Plank", instantiatedTimers,
                             kTimerSpacing);
  StartRoutine(DestroyInstantiatedTimer());
}

void BoostHandler::Bomb(engine::Vec3 at) {
  InstantiateVFX(grenadeExplosionVFX, at);
  SoundCues::Play(GetEngine(), &SoundCues::bomb, at);
  for (engine::Collider* collider :
       GetScene().Physics().OverlapSphere(at, bombRadius, kEnemyLayerMask))
    if (auto* enemy = collider->GetEntity().GetComponent<Enemy>()) enemy->ExplodeBomb(bombDamage);
}

void BoostHandler::InstantiateVFX(const engine::Template& vfxTemplate, engine::Vec3 vfxPosition) {
  const engine::Entity* source = vfxTemplate.Get();
  // The template is needed for its rotation; when it is unset, no effect appears and the boost
  // goes on.
  if (!source) return;
  if (engine::Entity* fx = GetScene().Instantiate(vfxTemplate, vfxPosition, source->Rotation()))
    StartRoutine(DestroyVFX(fx->Ref(), kEffectSeconds));
}

engine::Routine BoostHandler::DestroyVFX(engine::EntityRef vfx, float time) {
  co_await engine::WaitSeconds(time);
  // The effect may have gone during the wait, so the handle is looked up again.
  if (engine::Entity* e = vfx.Get()) GetScene().Destroy(e);
}

engine::Routine BoostHandler::LengthenPlankTimer(
    engine::EntityRef plank, engine::Vec3 scale,
    engine::ComponentRef<PlayerMovement> playerMovement, float playerXMax) {
  co_await engine::WaitSeconds(kPlankSeconds);
  plankLengthening_.End(GetEngine().GetTweens(), plank.Get(), playerMovement.Get(),
                        {scale, playerXMax});
  // Cleared only after the stretch has been ended; until then LengthenPlank turns further boosts
  // away.
  lenghtenPlankStarted = false;
}

engine::Routine BoostHandler::DestroyInstantiatedTimer() {
  co_await engine::WaitSeconds(kPlankSeconds);
  --instantiatedTimers;
}

}  // namespace game
