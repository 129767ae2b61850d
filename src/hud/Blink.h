#pragma once
// The captions' blink: fade a text to transparent and back to a colour, looping for good.

#include "platform/core/Handles.h"
#include "platform/core/Math.h"
#include "platform/time/Tween.h"

namespace engine {
class UIText;
}

namespace game {

/// An endless sequence on `text`: to (on.rgb, alpha 0) over `half` seconds, then back to `on`
/// over `half` seconds, both linear. Each loop restarts from its beginning.
engine::Tween StartBlink(engine::Tweens& tweens, engine::ComponentRef<engine::UIText> text,
                         engine::Color on, float half);

}  // namespace game
