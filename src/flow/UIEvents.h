#pragma once
// The UI's event hub: one list, `onEnemyHealthChange` (health, id). Same rules as GameEvents.

#include "platform/core/Component.h"
#include "platform/core/EventList.h"

namespace game {

class UIEvents : public engine::Component {
 public:
  /// The current scene's UI hub, written when it is created.
  static engine::ComponentRef<UIEvents> uiEvents;

  engine::EventList<int, int> onEnemyHealthChange;

  void EnemyHealthChange(int healthCount, int id);

  void OnCreated() override;
};

}  // namespace game
