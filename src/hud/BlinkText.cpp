/*
 * Starts an endless white blink on the entity's own text.
 */
#include "hud/BlinkText.h"

#include "hud/Blink.h"
#include "platform/core/Engine.h"

namespace game {

void BlinkText::OnCreated() {
  text = GetEntity().GetComponent<engine::UIText>();
}

void BlinkText::OnStart() {
  // A duration of 1.5 s gives 0.75 s for each fade.
  StartBlink(GetEngine().GetTweens(), text, engine::Color{1, 1, 1, 1}, duration * 0.5f);
}

}  // namespace game
