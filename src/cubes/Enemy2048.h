#pragma once
// A number cube: the enemy of the number-cube mode. It shows its number, its health, on every
// face, is thrown onto the floor and creeps towards the player (see ThrownCube). A ball hit
// divides the number by the ball's force (integer division) and scores what it took away, or 2
// when the cube is left at 1 or below; below 2 the cube bursts and goes, otherwise it takes the
// materials of its new number from `enemy2048Colors`. The plank pushes it back; entering the
// failure line's volume puts a warning mark above it (one more per entry). A cube that the plank
// holds on the line fails the level through the line (see LineHold).
//
// Set-up: tag "Enemy", a BoxCollider and the ThrownCube set-up on the cube's entity, whose
// renderer has two material slots (0 the faces, 1 the border); a direct child of the entity with
// the level's EnemyController, which is told of every removal.

#include <vector>

#include "cubes/Enemy2048Colors.h"
#include "cubes/LineHold.h"
#include "cubes/ThrownCube.h"
#include "platform/render/WorldText.h"

namespace game {

class Enemy2048 : public ThrownCube {
 public:
  /// The cube's number and health.
  int health = 2;
  /// The number printed on the cube's faces.
  std::vector<engine::ComponentRef<engine::WorldText>> healthScore;
  /// The material table, by number; the first row of a number counts.
  std::vector<Enemy2048Colors> enemy2048Colors;
  /// The cube's own renderer, fetched when it becomes active.
  engine::ComponentRef<engine::Renderer> skinnedmeshRenderer;
  /// The warning mark (an ExclamationMark) put above the cube.
  engine::Template exclamationMarkTemplate;

  void OnActivated() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnContactBegin(const engine::Collision& c) override;
  void OnContactEnd(const engine::Collision& c) override;
  void OnTriggerEnter(const engine::TriggerEvent& t) override;
  void OnTriggerExit(const engine::TriggerEvent& t) override;
  void OnDestroyed() override;

  /// Sets the font size of every text by the digit count of `_health`: 8.5 for four digits, 10
  /// for three, 12 for any other count.
  static void SetFontSize(int _health,
                          const std::vector<engine::ComponentRef<engine::WorldText>>& _healthScore);
  /// The font size SetFontSize gives a number.
  static float FontSizeFor(int _health);
  /// Sets the mesh's two materials from the table row of `currentHealth`; without a row the
  /// materials stay as they are.
  void ChangeMaterials(int currentHealth);

  static void Declare(engine::TypeBuilder<Enemy2048>& t) {
    DeclareThrown(t);
    t.Field("health", &Enemy2048::health)
        .Field("healthScore", &Enemy2048::healthScore)
        .Field("enemy2048Colors", &Enemy2048::enemy2048Colors)
        .Field("exclamationMarkTemplate", &Enemy2048::exclamationMarkTemplate);
  }

 protected:
  engine::Renderer* Mesh() const override { return skinnedmeshRenderer.Get(); }

 private:
  void BallHit(int force);
  void ShowHealth();

  LineHold lineHold_;
};

}  // namespace game
