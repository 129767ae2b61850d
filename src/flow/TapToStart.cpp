#include "flow/TapToStart.h"

#include <string>

#include "flow/GameEvents.h"
#include "platform/core/Engine.h"
#include "platform/services/Store.h"
#include "publisher/VelmoraIntegration.h"

namespace game {

void TapToStart::OnStart() {
  engine::Tweens& tweens = GetEngine().GetTweens();
  blinkSequence = tweens.Sequence(GetEntity().Ref());
  if (engine::UIText* caption = text.Get()) {
    engine::ComponentRef<engine::UIText> ref = text;
    auto get = [ref] { return ref ? ref->color : engine::Color{}; };
    auto set = [ref](engine::Color c) {
      if (ref) ref->color = c;
    };
    engine::EntityRef target = caption->GetEntity().Ref();
    blinkSequence
        .Append(tweens.To(target, get, set, engine::Color{1, 1, 1, 0}, duration * 0.5f)
                    .SetEase(engine::Ease::Linear))
        .Append(tweens.To(target, get, set, engine::Color{1, 1, 1, 1}, duration * 0.5f)
                    .SetEase(engine::Ease::Linear));
  }
  blinkSequence.SetLoops(-1);
}

void TapToStart::OnPointerDown(const engine::PointerEvent&) {
  engine::Engine& e = GetEngine();
  std::string level = std::to_string(e.GetStore().GetInt("currentLevel", 1));
  if (VelmoraIntegration* publisher = VelmoraIntegration::instance)
    publisher->RaiseLevelStartEvent(level, true, "", "");
  if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->GameStart();
  blinkSequence.Kill(false);
  GetScene().Destroy(&GetEntity());
}

}  // namespace game
