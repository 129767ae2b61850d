/*
 * A single read of the store feeds both the audio flag and the returned value.
 */
#include "hud/SoundSetting.h"

#include "platform/core/Engine.h"
#include "platform/services/Store.h"

namespace game {

bool ApplyStoredSound(engine::Engine& engine) {
  const bool on = engine.GetStore().GetBool("sound", true);
  engine.GetAudio().SetEnabled(on);
  return on;
}

}  // namespace game
