/*
 * Takes an enemy from its first hit to its removal. Ball contacts and bombs meet in TakeDamage,
 * which lowers the health and, at zero or below, runs the death steps; the boost reaches death by
 * a path of its own. Both paths set enemyDied, drop the health bar and tell the hub, but leave the
 * entity in place until DestroyEnemy is called. The bar is a separate entity held by handle, so it
 * has to be removed on its own.
 */
#include "enemies/Enemy.h"

#include "enemies/EnemyController.h"
#include "enemies/EnemyHandler.h"
#include "enemies/EnemyHealthBar.h"
#include "flow/GameEvents.h"
#include "flow/SoundCues.h"
#include "hud/VibrationSetting.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/time/EntityTweens.h"
#include "player/BallStickman.h"

namespace game {

namespace {
constexpr float kBarAnimationSeconds = 0.7f;
constexpr float kPlankPushBack = 3.f;
constexpr float kPlankPushSeconds = 1.f;
constexpr float kMarkerHeight = 4.f;
constexpr float kDeathEffectHeight = 1.8f;
constexpr float kDeathEffectSeconds = 3.f;
constexpr float kBoostKillDelay = 0.8f;

void SetDie(engine::Entity& e) {
  if (auto* a = e.GetComponent<engine::Animator>()) a->SetBool("Die", true);
}

void SwitchColliderOff(engine::Entity& e) {
  if (auto* c = e.GetComponent<engine::BoxCollider>()) c->SetEnabled(false);
}
}  // namespace

EnemyHealthBar* Enemy::Bar() const {
  engine::Entity* bar = healthBar.Get();
  return bar ? bar->GetComponent<EnemyHealthBar>() : nullptr;
}

void Enemy::OnContactBegin(const engine::Collision& c) {
  if (!c.other) return;
  if (c.other->Tag() == "Ball")
    if (auto* ball = c.other->GetComponent<BallStickman>()) TakeDamage(ball->startForce);
  if (c.other->Tag() == "Plank") {
    engine::Entity& e = GetEntity();
    // The target is the world z pushed back, written to the local z; the two agree for enemies
    // whose parent has no offset along z, as level data places them.
    engine::LocalMoveZ(GetEngine().GetTweens(), e, e.Position().z + kPlankPushBack,
                       kPlankPushSeconds);
  }
}

void Enemy::OnTriggerEnter(const engine::TriggerEvent& t) {
  if (!t.other || t.other->Tag() != "CrossLine" || exclamationMarkTrigger) return;
  // Stays set for good, so leaving and re-entering the line brings neither a second sound nor a
  // second marker.
  exclamationMarkTrigger = true;
  engine::Entity& e = GetEntity();
  SoundCues::Play(GetEngine(), &SoundCues::warning, e.Position());
  engine::Vec3 at = e.Position() + engine::Vec3{0, kMarkerHeight, 0};
  if (engine::Entity* mark =
          GetScene().Instantiate(exclamationMarkTemplate, at, engine::Quat::Identity(), &e))
    mark->SetLocalScale({1, 1, 1});
}

void Enemy::ExplodeBomb(int damage) {
  TakeDamage(damage);
}

void Enemy::TakeDamage(int damage) {
  // The full damage is scored even past zero: with 3 health left, a hit of 4 leaves -1 and still
  // adds 4.
  health -= damage;
  if (EnemyHealthBar* bar = Bar()) {
    // startHealth is a float, so 150 of 200 gives 0.75 where integer division would give 0; the
    // zero check covers an enemy whose full health has not been set.
    float fraction = startHealth != 0 ? static_cast<float>(health) / startHealth : 0.f;
    bar->HealthAnimation(0, fraction, kBarAnimationSeconds);
  }
  if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->AddScore(damage);
  SoundCues::Play(GetEngine(), health <= 0 ? &SoundCues::enemyDeath : &SoundCues::enemyHit,
                  GetEntity().Position());
  if (health <= 0) {
    GetEngine().GetHaptics().Play(engine::HapticPreset::Success);
    if (EnemyHealthBar* bar = Bar()) bar->DestroyThis();
    // An empty handle makes later bar calls, such as ShowHealthBar, do nothing.
    healthBar = {};
    SetDie(GetEntity());
    // The entity stays until DestroyEnemy; with this collider off, balls no longer hit it there.
    SwitchColliderOff(GetEntity());
    enemyDied = true;
    if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->EnemyDie();
  }
  // Runs after the killing hit too, not only after one the enemy survives.
  BlinkEnemy(GetEntity().Ref());
}

// Hands the routine a handle instead of the bare object, since the caller's component may keep it
// running after the enemy is gone.
engine::Routine Enemy::DestoyingViaBoost() {
  return BoostKill(engine::ComponentRef<Enemy>(this));
}

engine::Routine Enemy::BoostKill(engine::ComponentRef<Enemy> self) {
  // The routine runs on the boost's component: the enemy is reached only through its handle.
  Enemy* enemy = self.Get();
  if (!enemy) co_return;
  enemy->BlinkEnemy(enemy->GetEntity().Ref());
  SwitchColliderOff(enemy->GetEntity());
  enemy->enemyDied = true;
  if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->EnemyDie();
  // Looked up again because a listener called just above may have removed the enemy.
  if (Enemy* e = self.Get()) {
    if (EnemyHealthBar* bar = e->Bar()) bar->DestroyThis();
    e->healthBar = {};
  }
  co_await engine::WaitSeconds(kBoostKillDelay);
  if (Enemy* e = self.Get()) SetDie(e->GetEntity());
}

void Enemy::InstantiateHealthBar() {
  EnemyHandler* handler = GetEntity().GetComponentInParent<EnemyHandler>();
  if (!handler) return;
  engine::Entity* barTemplate = handler->healthBar.Get();
  if (!barTemplate) return;
  engine::Entity* bar = GetScene().Instantiate(handler->healthBar, barTemplate->Parent());
  if (!bar) return;
  healthBar = bar->Ref();
  // Attached first, so the bar already has its enemy when it is activated below.
  if (auto* b = bar->GetComponent<EnemyHealthBar>()) b->attachedEnemy = GetEntity().Ref();
  bar->SetActive(true);
}

engine::Routine Enemy::InstantiateHealthBar(float delay) {
  co_await engine::WaitSeconds(delay);
  // Death during the wait, by damage or by the boost, sets enemyDied, so no bar appears for a dead
  // enemy.
  if (!enemyDied) InstantiateHealthBar();
}

void Enemy::HideHealthBar() {
  if (engine::Entity* bar = healthBar.Get()) bar->SetActive(false);
}

void Enemy::ShowHealthBar() {
  if (engine::Entity* bar = healthBar.Get()) bar->SetActive(true);
}

void Enemy::SetStartHealth() {
  startHealth = static_cast<float>(health);
}

void Enemy::DestroyEnemy() {
  engine::Entity& e = GetEntity();
  if (e.IsDestroyRequested()) return;
  InstantiateVFX();
  // Only the direct parent is asked, so an enemy nested deeper would not trigger the count.
  if (engine::Entity* parent = e.Parent())
    if (auto* controller = parent->GetComponent<EnemyController>()) controller->CheckEnemiesCount();
  GetScene().Destroy(&e);
}

void Enemy::SetVibrationSettings() {
  ApplyStoredVibration(GetEngine());
}

void Enemy::BlinkEnemy(engine::EntityRef) {
  GetEngine().GetLog().Line("In a base class");
}

void Enemy::InstantiateVFX() {
  engine::Vec3 p = GetEntity().Position();
  // Scene::DestroyAfter outlives the enemy, whose entity goes at the end of this frame.
  if (engine::Entity* fx =
          GetScene().Instantiate(dieVFX, {p.x, kDeathEffectHeight, p.z}, engine::Quat::Identity()))
    GetScene().DestroyAfter(fx, kDeathEffectSeconds);
}

}  // namespace game
