#pragma once
// Tweens of UI properties: text and image colours, image fill amounts, anchored positions. Each
// tween's target is the element's entity, so it ends with it.

#include "platform/core/Handles.h"
#include "platform/core/Math.h"
#include "platform/time/Tween.h"

namespace engine {

class UIText;
class UIImage;
class RectTransform;

Tween TweenColor(Tweens& tweens, ComponentRef<UIText> text, Color end, float duration);
Tween TweenColor(Tweens& tweens, ComponentRef<UIImage> image, Color end, float duration);
Tween TweenAlpha(Tweens& tweens, ComponentRef<UIImage> image, float end, float duration);
Tween TweenFillAmount(Tweens& tweens, ComponentRef<UIImage> image, float end, float duration);
Tween TweenAnchoredX(Tweens& tweens, ComponentRef<RectTransform> rect, float end, float duration);

}  // namespace engine
