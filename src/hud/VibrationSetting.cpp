/*
 * Writes the default before reading, so that the key exists afterwards and the haptics flag
 * matches the store.
 */
#include "hud/VibrationSetting.h"

#include "platform/core/Engine.h"
#include "platform/services/Store.h"

namespace game {

bool ApplyStoredVibration(engine::Engine& engine) {
  engine::Store& store = engine.GetStore();
  if (!store.HasKey("vibration")) store.SetBool("vibration", true);
  bool on = store.GetBool("vibration", true);
  engine.GetHaptics().SetEnabled(on);
  return on;
}

}  // namespace game
