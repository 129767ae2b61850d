/*
 * Runs the timer on two sequences: an endless blink of the caption and a single emptying of the
 * fill, whose completion calls DestroyTimer. SpawnStacked creates a timer from a template and sets
 * its caption and place in the stack.
 */
#include "hud/PowerUpTimer.h"

#include "hud/Blink.h"
#include "hud/HudCanvas.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITweens.h"

namespace game {

void PowerUpTimer::OnStart() {
  MoveUnderCanvas(GetEntity());
  engine::Tweens& tweens = GetEngine().GetTweens();
  // The text's own colour is read before the blink starts, so each fade returns to it.
  engine::Color on = text ? text->color : engine::Color{};
  textBlinkSequence = StartBlink(tweens, text, on, 0.5f);
  fillSequence = tweens.Sequence(GetEntity().Ref());
  // The fill tween keeps the default ease; only the sequence around it is linear.
  fillSequence.Append(engine::TweenFillAmount(tweens, fill, 0, 7.f))
      .OnComplete([self = engine::ComponentRef<PowerUpTimer>(this)] {
        if (self) self->DestroyTimer();
      });
}

void PowerUpTimer::ChangeText(const std::string& _text) {
  if (engine::UIText* t = text.Get()) t->text = _text;
}

void PowerUpTimer::DestroyTimer() {
  // The blink loops without end, so it has to be stopped explicitly.
  textBlinkSequence.Kill(false);
  GetScene().Destroy(&GetEntity());
}

PowerUpTimer* PowerUpTimer::SpawnStacked(engine::Scene& scene, const engine::Template& widget,
                                         const std::string& caption, int place, float spacing) {
  // The template's entity is kept because its anchored position is the base for the placement
  // below.
  const engine::Entity* source = widget.Get();
  engine::Entity* e = source ? scene.Instantiate(widget) : nullptr;
  if (!e) return nullptr;
  auto* timer = e->GetComponent<PowerUpTimer>();
  if (timer) timer->ChangeText(caption);
  const auto* anchor = source->GetComponent<engine::RectTransform>();
  if (auto* rect = e->GetComponent<engine::RectTransform>(); rect && anchor) {
    rect->anchoredPosition = anchor->anchoredPosition;
    // With spacing 50, place 0 stays at the template's height and place 2 sits 100 units lower.
    rect->anchoredPosition.y -= spacing * static_cast<float>(place);
  }
  // Null here means that the spawned entity has no PowerUpTimer.
  return timer;
}

}  // namespace game
