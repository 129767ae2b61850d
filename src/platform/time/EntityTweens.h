#pragma once
// Ready-made tweens of an entity's placement. Each tween targets the entity: it is dropped
// silently once the entity is destroyed. The entity is held by handle and looked up at each
// step, never by pointer.

#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/time/Tween.h"

namespace engine {

/// Moves `entity` to world position `end` over `duration` seconds.
Tween Move(Tweens& tweens, Entity& entity, Vec3 end, float duration);
/// Moves `entity` to local position `end` (relative to its parent) over `duration` seconds.
Tween LocalMove(Tweens& tweens, Entity& entity, Vec3 end, float duration);
/// Moves only the local x coordinate to `end`; y and z stay free for other tweens.
Tween LocalMoveX(Tweens& tweens, Entity& entity, float end, float duration);
/// Moves only the world y coordinate to `end`; x and z stay free for other tweens and for code
/// that moves the entity meanwhile.
Tween MoveY(Tweens& tweens, Entity& entity, float end, float duration);
/// Moves only the local y coordinate to `end`.
Tween LocalMoveY(Tweens& tweens, Entity& entity, float end, float duration);
/// Moves only the local z coordinate to `end`.
Tween LocalMoveZ(Tweens& tweens, Entity& entity, float end, float duration);
/// Scales `entity` (its local scale) to `end` over `duration` seconds.
Tween Scale(Tweens& tweens, Entity& entity, Vec3 end, float duration);
/// Turns `entity` to local Euler angles `endDegrees` (z, then x, then y). Angles are not
/// wrapped, so going from 0 to 360 spins a full turn.
Tween LocalRotate(Tweens& tweens, Entity& entity, Vec3 endDegrees, float duration);

}  // namespace engine
