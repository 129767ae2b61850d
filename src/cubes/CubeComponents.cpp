/*
 * Binds each component class of the cube mode to the string level data uses for it.
 */
#include "cubes/CubeComponents.h"

#include "cubes/Enemy2048.h"
#include "cubes/EnemyThrower.h"
#include "cubes/PowerUp2048.h"
#include "cubes/PowerUpController.h"
#include "cubes/PowerUpQuestion.h"
#include "cubes/UprightFaceTexts.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

void RegisterCubeComponents(engine::ComponentRegistry& registry) {
  // The strings are keys in level data, so renaming a class must leave them unchanged.
  registry.Register<Enemy2048>("Enemy2048");
  registry.Register<EnemyThrower>("EnemyThrower");
  registry.Register<PowerUp2048>("PowerUp2048");
  registry.Register<PowerUpQuestion>("PowerUpQuestion");
  registry.Register<PowerUpController>("PowerUpController");
  registry.Register<UprightFaceTexts>("UprightFaceTexts");
}

}  // namespace game
