#pragma once
// The base of every stickman-mode enemy: health, damage, score, death and removal.
//
// A ball contact costs the enemy the ball's current force, `ExplodeBomb` a given damage; each hit
// adds the damage to the score, animates the health bar and flashes the enemy (`BlinkEnemy`, which
// the kinds override). The hit that takes the health to zero or below kills: the success haptic,
// the bar goes, the animation bool "Die", the box collider off, `enemyDied` and the hub's
// onEnemyDie. The enemy's death animation then calls `DestroyEnemy`, which spawns the death
// effect, lowers the level's enemy count and removes the entity.
//
// Set-up the enemy expects: tag "Enemy", a solid BoxCollider, an Animator with the bool "Die";
// its direct parent carries the EnemyController, it or an ancestor the EnemyHandler.

#include "platform/core/Component.h"
#include "platform/data/Fields.h"
#include "platform/time/Routine.h"

namespace game {

class EnemyHealthBar;

class Enemy : public engine::Component {
 public:
  /// Current health; may drop below zero.
  int health = 200;
  /// Full health, the denominator of the bar's fill; set from `health` when the enemy enters
  /// battle (by the kind, or by SetStartHealth).
  float startHealth = 0;
  /// The enemy's own health bar (a copy of the handler's template); none once it is destroyed.
  engine::EntityRef healthBar;
  /// Spawned at (x, 1.8, z) when the dead enemy is removed; removed 3 s later.
  engine::Template dieVFX;
  /// True from the moment of death on; the kinds stop moving on it.
  bool enemyDied = false;
  /// The warning marker shown once the enemy enters the failure line's volume.
  engine::Template exclamationMarkTemplate;
  /// The marker has been shown (an enemy shows at most one in its life).
  bool exclamationMarkTrigger = false;

  /// Ball hits (tag "Ball") and plank pushes (tag "Plank").
  void OnContactBegin(const engine::Collision& c) override;
  /// Entering the failure line's volume (tag "CrossLine") shows the marker, once.
  void OnTriggerEnter(const engine::TriggerEvent& t) override;

  /// The bomb's hit: the damage step with `damage`. Callable from any callback.
  void ExplodeBomb(int damage);
  /// The random-kill boost: kills the enemy without score or haptic; "Die" follows 0.8 s later.
  /// The caller runs the routine on a component of its own, so that it outlives the enemy; it
  /// ends without touching the enemy once the enemy's entity is gone.
  engine::Routine DestoyingViaBoost();
  /// Creates the health bar now from the nearest EnemyHandler's template, as a child of the
  /// template's parent, and attaches it to this enemy. Nothing happens without a handler or one.
  void InstantiateHealthBar();
  /// Waits `delay` seconds, then creates the bar unless the enemy has died meanwhile. Run it on
  /// this component.
  engine::Routine InstantiateHealthBar(float delay);
  /// Deactivates / activates the bar, if there is one (for authored animation events).
  void HideHealthBar();
  void ShowHealthBar();
  /// startHealth = health.
  void SetStartHealth();
  /// Removes the dead enemy: the death effect, the enemy count, the entity. Called by the end of
  /// the death animation; a second call in the same frame does nothing.
  void DestroyEnemy();
  /// Applies the stored vibration switch to the haptics ("vibration", true when missing).
  void SetVibrationSettings();

  /// The bar's component, or nullptr without a bar.
  EnemyHealthBar* Bar() const;

  static void Declare(engine::TypeBuilder<Enemy>& t) {
    t.Field("health", &Enemy::health)
        .Field("startHealth", &Enemy::startHealth)
        .Field("healthBar", &Enemy::healthBar)
        .Field("dieVFX", &Enemy::dieVFX)
        .Field("enemyDied", &Enemy::enemyDied)
        .Field("exclamationMarkTemplate", &Enemy::exclamationMarkTemplate)
        .Field("exclamationMarkTrigger", &Enemy::exclamationMarkTrigger)
        .Operation("InstantiateHealthBar",
                   static_cast<void (Enemy::*)()>(&Enemy::InstantiateHealthBar))
        .Operation("HideHealthBar", &Enemy::HideHealthBar)
        .Operation("ShowHealthBar", &Enemy::ShowHealthBar)
        .Operation("SetStartHealth", &Enemy::SetStartHealth)
        .Operation("DestroyEnemy", &Enemy::DestroyEnemy)
        .Operation("SetVibrationSettings", &Enemy::SetVibrationSettings);
  }

 protected:
  /// The flash of a hit on `enemy`. The base class only logs "In a base class".
  virtual void BlinkEnemy(engine::EntityRef enemy);
  /// The damage step shared by ball hits and the bomb.
  void TakeDamage(int damage);

 private:
  static engine::Routine BoostKill(engine::ComponentRef<Enemy> self);
  void InstantiateVFX();
};

}  // namespace game
