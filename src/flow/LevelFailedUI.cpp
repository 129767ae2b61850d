/*
 * Reloads the scene once per screen, killing all tweens first.
 */
#include "flow/LevelFailedUI.h"

#include "platform/core/Engine.h"

namespace game {

void LevelFailedUI::RestartLevel() {
  if (pressed_) return;
  pressed_ = true;
  GetEngine().GetTweens().KillAll();
  GetEngine().ReloadScene();
}

}  // namespace game
