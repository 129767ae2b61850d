/*
 * Joins two colour tweens into one sequence that repeats without end.
 */
#include "hud/Blink.h"

#include "platform/ui/UIText.h"
#include "platform/ui/UITweens.h"

namespace game {

engine::Tween StartBlink(engine::Tweens& tweens, engine::ComponentRef<engine::UIText> text,
                         engine::Color on, float half) {
  engine::Tween seq = tweens.Sequence(text.Entity());
  // Copying the colour and clearing only its alpha fades the text out without darkening it towards
  // black.
  engine::Color off = on;
  off.a = 0;
  seq.Append(engine::TweenColor(tweens, text, off, half).SetEase(engine::Ease::Linear))
      .Append(engine::TweenColor(tweens, text, on, half).SetEase(engine::Ease::Linear));
  seq.SetLoops(-1);
  return seq;
}

}  // namespace game
