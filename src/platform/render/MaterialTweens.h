#pragma once
// Ready-made tweens of a material's main colour, as a flash uses them:
//
//   auto copy = renderer->OwnMaterial(0);
//   engine::ColorTo(engine.GetTweens(), renderer->GetEntity(), copy, {1, 1, 1, 1}, 0.15f)
//       .OnComplete([=] { renderer->SetSharedMaterials(saved); });
//
// The tween targets the entity that shows the material: it is dropped silently once that entity
// is destroyed. It holds the material until it ends, so a copy handed only to the tween lives
// that long.

#include "platform/core/Entity.h"
#include "platform/render/Material.h"
#include "platform/time/Tween.h"

namespace engine {

/// Tweens `material`'s main colour (alpha included) to `end` over `duration` seconds, for as long
/// as `owner` exists. A null material gives a tween that changes nothing. Callable from any
/// callback.
Tween ColorTo(Tweens& tweens, Entity& owner, MaterialPtr material, Color end, float duration);

}  // namespace engine
