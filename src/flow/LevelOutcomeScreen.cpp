/*
 * Fades the background in and reveals the button and caption on completion, or at once when there
 * is no background.
 */
#include "flow/LevelOutcomeScreen.h"

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"

namespace game {

void LevelOutcomeScreen::OnStart() {
  engine::UIImage* bg = background.Get();
  if (!bg) {
    ShowElements();
    return;
  }
  engine::ComponentRef<engine::UIImage> ref = background;
  engine::Tweens& tweens = GetEngine().GetTweens();
  // The callbacks hold references and test them on each use, because the image or screen may go
  // before the fade ends.
  tweens
      .To(
          bg->GetEntity().Ref(), [ref] { return ref ? ref->color.a : 1.f; },
          [ref](float a) {
            if (ref) ref->color.a = a;
          },
          1.f, 0.5f)
      .OnComplete([self = engine::ComponentRef<LevelOutcomeScreen>(this)] {
        if (self) self->ShowElements();
      });
}

void LevelOutcomeScreen::ShowElements() {
  if (engine::Entity* b = button.Get()) b->SetActive(true);
  if (engine::Entity* t = text.Get()) t->SetActive(true);
}

}  // namespace game
