/*
 * Hands the sound and gain to the engine's audio on each click, an empty name included.
 */
#include "platform/ui/UIClickSound.h"

#include "platform/core/Engine.h"

namespace engine {

void UIClickSound::OnPointerClick(const PointerEvent&) {
  GetEngine().GetAudio().Play(sound, gain);
}

}  // namespace engine
