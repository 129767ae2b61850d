/*
 * Publishes the newest hub through a static reference and passes each enemy health change to the
 * trace, then to the listeners.
 */
#include "flow/UIEvents.h"

#include "platform/core/Engine.h"

namespace game {

engine::ComponentRef<UIEvents> UIEvents::uiEvents;

void UIEvents::OnCreated() {
  uiEvents = engine::ComponentRef<UIEvents>(this);
}

void UIEvents::EnemyHealthChange(int healthCount, int id) {
  GetEngine().GetTrace().Raise("onEnemyHealthChange", {healthCount, id});
  onEnemyHealthChange.Raise(healthCount, id);
}

}  // namespace game
