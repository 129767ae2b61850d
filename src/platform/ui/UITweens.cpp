/*
 * Builds tweens from getter and setter pairs that go through the component's handle at each read
 * and write. The public functions differ only in the component and member they name; Of wraps
 * their pair in the handle check and passes it to Tweens::To with the entity as target. End values
 * go through as given, so callers keep them in the member's range.
 */
#include "platform/ui/UITweens.h"

#include "platform/core/Entity.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace engine {

namespace {
// A tween of one member of a component, read and written through its handle.
template <typename C, typename V, typename Get, typename Set>
Tween Of(Tweens& tweens, ComponentRef<C> ref, V end, float duration, Get get, Set set) {
  return tweens.To(
      ref.Entity(), [ref, get]() -> V { return ref ? get(*ref) : V{}; },
      [ref, set](V v) {
        // The component can go while its entity, and so the tween, lives on; writes are then
        // dropped.
        if (ref) set(*ref, v);
      },
      end, duration);
}
}  // namespace

Tween TweenColor(Tweens& tweens, ComponentRef<UIText> text, Color end, float duration) {
  return Of(
      tweens, text, end, duration, [](UIText& t) { return t.color; },
      [](UIText& t, Color c) { t.color = c; });
}

Tween TweenColor(Tweens& tweens, ComponentRef<UIImage> image, Color end, float duration) {
  return Of(
      tweens, image, end, duration, [](UIImage& i) { return i.color; },
      [](UIImage& i, Color c) { i.color = c; });
}

// TweenColor writes alpha as well, so running both on one image makes them overwrite each other's
// alpha.
Tween TweenAlpha(Tweens& tweens, ComponentRef<UIImage> image, float end, float duration) {
  return Of(
      tweens, image, end, duration, [](UIImage& i) { return i.color.a; },
      [](UIImage& i, float a) { i.color.a = a; });
}

Tween TweenFillAmount(Tweens& tweens, ComponentRef<UIImage> image, float end, float duration) {
  return Of(
      tweens, image, end, duration, [](UIImage& i) { return i.fillAmount; },
      [](UIImage& i, float f) { i.fillAmount = f; });
}

Tween TweenAnchoredX(Tweens& tweens, ComponentRef<RectTransform> rect, float end, float duration) {
  return Of(
      tweens, rect, end, duration, [](RectTransform& r) { return r.anchoredPosition.x; },
      [](RectTransform& r, float x) { r.anchoredPosition.x = x; });
}

}  // namespace engine
