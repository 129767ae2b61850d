/*
 * Ties the enemy component classes to the string names under which the registry knows them.
 */
#include "enemies/EnemyComponents.h"

#include "enemies/Enemy.h"
#include "enemies/EnemyBottom.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyHandler.h"
#include "enemies/EnemyHealthBar.h"
#include "enemies/EnemyLines.h"
#include "enemies/EnemySimple.h"
#include "enemies/EnemyTop.h"
#include "enemies/ExclamationMark.h"
#include "enemies/HeadAttachment.h"
#include "platform/data/ComponentRegistry.h"

namespace game {

// The strings are independent of the class names, so renaming a class must leave its string as
// level data uses it. EnemyWalker and EnemyArriving are not registered, as they serve here only as
// bases; a new concrete kind needs its own entry.
void RegisterEnemyComponents(engine::ComponentRegistry& registry) {
  registry.Register<EnemyHandler>("EnemyHandler");
  registry.Register<EnemyController>("EnemyController");
  registry.Register<Enemy>("Enemy");
  registry.Register<EnemySimple>("EnemySimple");
  registry.Register<EnemyTop>("EnemyTop");
  registry.Register<EnemyBottom>("EnemyBottom");
  registry.Register<EnemyHealthBar>("EnemyHealthBar");
  registry.Register<ExclamationMark>("ExclamationMark");
  registry.Register<EnemyLines>("EnemyLines");
  registry.Register<HeadAttachment>("HeadAttachment");
}

}  // namespace game
