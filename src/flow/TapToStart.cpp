/*
 * Runs the overlay from its first frame to the tap that removes it. OnStart keeps the blink's
 * handle so that OnPointerDown can stop that same blink.
 */
#include "flow/TapToStart.h"

#include <string>

#include "flow/GameEvents.h"
#include "hud/Blink.h"
#include "platform/core/Engine.h"
#include "platform/services/Store.h"
#include "publisher/VelmoraIntegration.h"

namespace game {

void TapToStart::OnStart() {
  // Half the duration goes to each fade: 1.5 s gives 0.75 s each way.
  blinkSequence =
      StartBlink(GetEngine().GetTweens(), text, engine::Color{1, 1, 1, 1}, duration * 0.5f);
}

void TapToStart::OnPointerDown(const engine::PointerEvent&) {
  engine::Engine& e = GetEngine();
  std::string level = std::to_string(e.GetStore().GetInt("currentLevel", 1));
  if (VelmoraIntegration* publisher = VelmoraIntegration::instance)
    publisher->RaiseLevelStartEvent(level, true, "", "");
  if (GameEvents* hub = GameEvents::gameEvents.Get()) hub->GameStart();
  // The blink works on this overlay's caption, so it stops before the entity goes.
  blinkSequence.Kill(false);
  GetScene().Destroy(&GetEntity());
}

}  // namespace game
