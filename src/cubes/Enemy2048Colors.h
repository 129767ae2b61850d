#pragma once
// One row of a number cube's material table: the materials a cube takes when a hit leaves it
// showing `health`. A plain record in level data:
//   "enemy2048Colors": [{"health": 2, "mainMaterial": "#f0d050", "borderMaterial": "#a38d36"}]

#include "platform/data/Record.h"
#include "platform/render/Material.h"

namespace game {

struct Enemy2048Colors {
  /// The number this row applies to.
  int health = 0;
  /// Put into slot 0 of the cube's mesh (the faces).
  engine::MaterialPtr mainMaterial;
  /// Put into slot 1 of the cube's mesh (the border).
  engine::MaterialPtr borderMaterial;

  static void Declare(engine::RecordBuilder<Enemy2048Colors>& r) {
    r.Field("health", &Enemy2048Colors::health)
        .Field("mainMaterial", &Enemy2048Colors::mainMaterial)
        .Field("borderMaterial", &Enemy2048Colors::borderMaterial);
  }
};

}  // namespace game
