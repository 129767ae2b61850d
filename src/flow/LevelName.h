#pragma once
// The level title: "Level " and the running level number; advances the number on each
// next-level press.

#include "platform/core/Component.h"
#include "platform/ui/UIText.h"

namespace game {

class LevelName : public engine::Component {
 public:
  /// The UI text on this entity, looked up when the component is created.
  engine::ComponentRef<engine::UIText> text;

  void OnCreated() override;
  void OnStart() override;
  /// Handler of onNextLevelButtonClick: stores "currentLevel" + 1 when the key exists (the
  /// largest int stays as it is).
  void SaveData();
};

}  // namespace game
