/*
 * Both routes to failure, a trigger exit and a direct call, meet in Fail, whose flag lets one
 * report through.
 */
#include "player/CrossLine.h"

#include "flow/GameEvents.h"
#include "platform/core/Entity.h"

namespace game {

void CrossLine::OnTriggerExit(const engine::TriggerEvent& t) {
  if (!t.other || t.other->Tag() != "Enemy") return;
  if (t.other->Position().z < GetEntity().Position().z) Fail();
}

void CrossLine::Fail() {
  if (levelFailed) return;
  // Set before the call, so a nested Fail returns at once.
  levelFailed = true;
  if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->LevelFailed();
}

}  // namespace game
