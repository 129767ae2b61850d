/*
 * Spawns a decal at the first contact point of a ball strike and leaves its removal to a timed
 * routine.
 */
#include "player/RicochetedColliders.h"

#include "platform/core/Engine.h"

namespace game {

void RicochetedColliders::OnContactBegin(const engine::Collision& c) {
  if (!c.other || c.other->Tag() != "Ball" || c.contacts.empty()) return;
  engine::Entity* decal =
      GetScene().Instantiate(ballDecalVFX, c.contacts.front().point, engine::Quat::Identity());
  if (decal) StartRoutine(DestroyVFX(decal->Ref(), destroyTime));
}

engine::Routine RicochetedColliders::DestroyVFX(engine::EntityRef effect, float seconds) {
  co_await engine::WaitSeconds(seconds);
  // The decal may have gone during the wait, so it is looked up again.
  if (engine::Entity* e = effect.Get()) GetScene().Destroy(e);
}

}  // namespace game
