/*
 * Parks the caption off to the left at creation, then plays one two-part slide whose completion
 * destroys the entity.
 */
#include "hud/BallIncreaseSpeedText.h"

#include "hud/HudCanvas.h"

#include "platform/core/Engine.h"
#include "platform/ui/UITweens.h"

namespace game {

void BallIncreaseSpeedText::OnCreated() {
  rect = GetEntity().GetComponent<engine::RectTransform>();
  if (rect) rect->anchoredPosition.x = -1000;
}

void BallIncreaseSpeedText::OnStart() {
  MoveUnderCanvas(GetEntity());
  engine::Tweens& tweens = GetEngine().GetTweens();
  sequence = tweens.Sequence(GetEntity().Ref());
  // Each half takes half of the duration, so 1 s gives 0.5 s in and 0.5 s out.
  sequence
      .Append(
          engine::TweenAnchoredX(tweens, rect, 0, duration * 0.5f).SetEase(engine::Ease::OutQuart))
      .Append(engine::TweenAnchoredX(tweens, rect, 1000, duration * 0.5f)
                  .SetEase(engine::Ease::InQuart))
      .OnComplete([self = engine::EntityRef(&GetEntity())] {
        // The entity is reached through a reference, so one already gone is skipped.
        if (engine::Entity* e = self.Get()) e->GetScene().Destroy(e);
      });
}

}  // namespace game
